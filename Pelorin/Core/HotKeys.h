#pragma once

#include "Pelorin/Core/Shortcut.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class GlobalKeyGrabber;

// The system-wide hot keys: each registered combination runs its action when pressed, whichever
// program is in front. Combinations that the system refuses (another program holds them, one of
// ours already does, or no key on the keyboard makes them) are listed in `taken`, so the settings
// can mark them. One per process, main thread only.
class HotKeys final : public QObject {
    Q_OBJECT
    // The shown texts (`Shortcut::text()`, like "Super+Alt+1") of the combinations refused since
    // the last `unregisterAll()`; sorted, each once.
    Q_PROPERTY(QStringList taken READ taken NOTIFY takenChanged)

public:
    explicit HotKeys(GlobalKeyGrabber& grabber, QObject* parent = nullptr);
    ~HotKeys() override;

    // Registers the combination system-wide; `action` runs on each press until `unregisterAll()`.
    // A refused combination is added to `taken` and binds nothing. Where there are no
    // system-wide keys at all (not an X11 session), nothing is bound and nothing is marked taken.
    void registerShortcut(const Shortcut& shortcut, std::function<void()> action);
    // Releases every combination and forgets every action and every taken combination.
    void unregisterAll();

    QStringList taken() const { return m_taken; }

Q_SIGNALS:
    void takenChanged();

private:
    void fire(quint32 id);
    void markTaken(const Shortcut& shortcut);

    QPointer<GlobalKeyGrabber> m_grabber;
    QHash<quint32, std::function<void()>> m_actions;
    // The ids registered since the last `unregisterAll()`, in order.
    QList<quint32> m_refs;
    QStringList m_taken;
    // Ids only grow: a press meant for an earlier registration never runs a later action.
    quint32 m_nextID = 1;
};

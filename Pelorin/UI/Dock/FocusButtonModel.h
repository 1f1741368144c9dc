#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/PopupMenu.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FocusSession;

// What the dock's focus button shows and does: whether a focus session runs, the time left in it
// (refreshed once a second while a session with an end runs, and only then), its tooltip and
// accessibility texts, and its menu: "Stop Focus" while a session runs, else the lengths to start
// one with. The session itself belongs to FocusSession. Main thread only.
class FocusButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(bool isOn READ isOn NOTIFY stateChanged)
    // "Focus" for a session without end, else the countdown ("24:59"); empty while none runs.
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY stateChanged)
    // Worked out when the button's state changes, not every second.
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY stateChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)

public:
    explicit FocusButtonModel(QObject* parent = nullptr);
    ~FocusButtonModel() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);

    bool isOn() const;
    const QString& timeLeft() const { return m_timeLeft; }
    QString toolTip() const;
    QString accessibilityValue() const;
    QString symbol() const;

    // The texts, from the session's state, its end, the time and the focus shortcut's text
    // (empty: none set).
    static QString timeLeftText(const std::optional<QDateTime>& endsAt, const QDateTime& now);
    static QString toolTip(bool isOn, const QString& shortcut);
    static QString accessibilityValue(bool isOn, const std::optional<QDateTime>& endsAt,
                                      const QDateTime& now);

    // The menu as it would show now: "Stop Focus" while a session runs, else the inert line
    // "Start Focus" followed by the lengths. The first row is inert when none runs.
    QStringList menuTitles() const;
    // Does what the menu row of that title does; nothing for an unknown or inert one.
    void choose(const QString& title);
    // Shows the menu below the pointer, as its own window.
    Q_INVOKABLE void popup();
    PopupMenu* menu() const { return m_menu; }

Q_SIGNALS:
    void dockChanged();
    void stateChanged();
    void timeLeftChanged();

private:
    void follow();
    void refreshTimeLeft();

    QPointer<DockViewModel> m_dock;
    FocusSession* m_focus = nullptr;
    Clock* m_clock = nullptr;
    Clock::Handle m_tick;
    QString m_timeLeft;
    QPointer<PopupMenu> m_menu;
};

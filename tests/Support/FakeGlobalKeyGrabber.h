#pragma once

#include "Pelorin/Platform/GlobalKeyGrabber.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>

// System-wide keys that a test scripts: combinations other programs hold, whether there are
// system-wide keys at all, and key presses.
class FakeGlobalKeyGrabber final : public GlobalKeyGrabber {
    Q_OBJECT
public:
    using Combination = QPair<int, int>; // keysym, modifiers

    using GlobalKeyGrabber::GlobalKeyGrabber;

    GrabResult grab(quint32 id, int keysym, int modifiers) override;
    void ungrab(quint32 id) override;

    // Another program holds the combination from now on.
    void holdElsewhere(int keysym, int modifiers) { m_elsewhere.insert({keysym, modifiers}); }
    // Without system-wide keys every grab is unavailable.
    void setAvailable(bool available) { m_available = available; }

    // Presses the combination: reports `pressed` for the id that holds it. False when none does.
    bool press(int keysym, int modifiers);
    // Reports a press for `id` as it stands, as a press read just before an ungrab would be.
    void reportPress(quint32 id) { Q_EMIT pressed(id); }

    // The combinations held now, by id.
    const QMap<quint32, Combination>& held() const { return m_held; }
    // Every id a grab was asked for, in order.
    const QList<quint32>& requestedIDs() const { return m_requested; }

private:
    QMap<quint32, Combination> m_held;
    QSet<Combination> m_elsewhere;
    QList<quint32> m_requested;
    bool m_available = true;
};

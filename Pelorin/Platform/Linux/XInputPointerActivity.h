#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"

#include <QObject>
#include <QPointer>

// Any pointer's moves, presses and scrolls anywhere on the display, learnt from the X input
// extension's raw events on the root window instead of by asking where the pointer is. `await`
// asks for one notice: the raw events are selected until the first one comes, `acted` is emitted
// once, and they are deselected again, so that a waiting caller is woken once per wait however
// fast the pointer moves, and not at all while it rests. Main thread only.
class XInputPointerActivity final : public QObject {
    Q_OBJECT
public:
    // On the shared connection.
    XInputPointerActivity();
    // Null `x`, or a server without input extension 2.0: `await` gives false.
    explicit XInputPointerActivity(XConnection* x);
    ~XInputPointerActivity() override;

    // Asks for one `acted` at the next pointer activity; true when it will come (also when one
    // is already asked for), false where the server can't tell.
    bool await();

Q_SIGNALS:
    void acted();

private:
    void select(bool on);

    QPointer<XConnection> m_x;
    XConnection::Handle m_events;
    bool m_supported = false;
    bool m_waiting = false;
};

#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/ScreenBlanking.h"

#include <QPointer>

// The X server's screen saver, from the screen-saver extension: blanked while it is on, whether
// its timeout turned it on or a program forced it. Read once when made, then followed through
// the extension's notify events on the given connection. Without the connection or the
// extension the screens are never blanked.
class XcbScreenBlanking final : public ScreenBlanking {
    Q_OBJECT
public:
    // On the shared connection.
    XcbScreenBlanking();
    // Null `x`: never blanked.
    explicit XcbScreenBlanking(XConnection* x);

private:
    QPointer<XConnection> m_x;
    XConnection::Handle m_events;
};

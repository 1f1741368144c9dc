#pragma once

#include "Pelorin/Platform/DisplaySpaces.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QPointer>
#include <QRect>

#include <map>

// The window manager's desktops (EWMH: _NET_NUMBER_OF_DESKTOPS, _NET_CURRENT_DESKTOP) as the
// Spaces of every screen; desktops span all screens, so each screen shows the current one. A
// screen's Space is full screen when the top window on it (on the current desktop, not
// minimized, not a panel or the desktop) is _NET_WM_STATE_FULLSCREEN. A window manager that
// keeps no desktops counts as one desktop.
//
// The answer is kept and worked out again after a change of the desktops, the stacking, a
// window's state, desktop or place, or the screens, so reading it costs no round trip.
class EwmhDisplaySpaces final : public DisplaySpaces {
    Q_OBJECT
public:
    // On the shared connection.
    explicit EwmhDisplaySpaces(QObject* parent = nullptr);
    // Null `x`: no answer.
    explicit EwmhDisplaySpaces(XConnection* x, QObject* parent = nullptr);
    ~EwmhDisplaySpaces() override;

    std::optional<QList<Display>> displays() const override;
    QList<Screen> screens() const override;

private:
    struct Monitor {
        QString name;
        QRect rect; // in the X server's pixels
    };
    struct ClientWatch {
        XConnection::Handle properties;
        XConnection::Handle events;
    };

    void watchScreens();
    void syncClients();
    void scheduleUpdate();
    void update();
    std::optional<QList<Display>> read() const;
    QList<Monitor> monitors() const;

    QPointer<XConnection> m_x;
    XConnection::Handle m_rootWatch;
    std::map<xcb_window_t, ClientWatch> m_clients;
    mutable std::optional<QList<Display>> m_answer;
    mutable bool m_stale = true;
    // The answer last announced through `changed()`.
    std::optional<QList<Display>> m_announced;
    bool m_updateScheduled = false;
};

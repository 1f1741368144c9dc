#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Whether a compositing manager runs on the screen, that is, whether the desktop blends windows'
// transparent pixels with what lies below (without one they paint black). Follows the owner of
// the `_NET_WM_CM_S<screen>` selection as it comes and goes, told by the XFixes extension, so
// nothing is polled.
class XCompositorWatch final : public QObject {
    Q_OBJECT
public:
    // Watches on `x`. Without a connection, or a server without XFixes, it reads the owner once and
    // never hears of a change.
    explicit XCompositorWatch(XConnection* x, QObject* parent = nullptr);
    ~XCompositorWatch() override;

    bool isActive() const { return m_active; }

    // Run on the main thread after `isActive` changed.
    std::function<void()> onChange;

private:
    void setActive(bool active);

    QPointer<XConnection> m_x;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    bool m_active = false;
    XConnection::Handle m_events;
};

#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/TrayIcon.h"

#include <QPointer>

#include <memory>
#include <optional>

class TrayIconWindow;
class TrayToolTip;
class QWindow;

// The icon in an X11 system tray: the tray host owns the selection _NET_SYSTEM_TRAY_S<screen>;
// the icon is a small window of ours that asks the host to dock it (the opcode message
// SYSTEM_TRAY_REQUEST_DOCK), which the host then embeds (XEmbed: reparents, sizes and maps it).
// A host that names an alpha visual in _NET_SYSTEM_TRAY_VISUAL gets a window with an alpha
// channel; any other, a window that draws the host's own background behind the icon. When a
// host announces itself (MANAGER on the root window), the icon docks there; when the host goes,
// the window goes with it, until the next host.
//
// The tool tip shows, in Pelorin's light or dark colours (`setDark`), when the pointer rests on
// the icon.
class XEmbedTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    // Works on `x` (null: no host ever exists).
    explicit XEmbedTrayIcon(XConnection* x = XConnection::shared(), QObject* parent = nullptr);
    ~XEmbedTrayIcon() override;

    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setDark(bool dark) override;
    void show() override;
    void hide() override;
    bool isVisible() const override { return m_visible; }
    bool hostExists() const override { return m_host != XCB_WINDOW_NONE; }
    bool toolTipShown() const override { return m_toolTipFor.has_value(); }
    int iconSide() const override;

    const QString& toolTip() const { return m_toolTip; }
    // The icon's window while it is in a tray or on its way there.
    QWindow* window() const;
    // Whether the host has taken the window in.
    bool isDocked() const { return m_docked; }
    // The tool tip's window once it has first shown.
    QWindow* toolTipWindow() const;

Q_SIGNALS:
    // `isDocked` changed.
    void dockedChanged();

private:
    xcb_window_t currentOwner();
    void setHost(xcb_window_t host);
    void dock();
    void undock();
    void reparented(xcb_window_t parent);
    QImage hostBackground(QSize size);
    void showToolTip(QRect icon);
    void hideToolTip();

    QPointer<XConnection> m_x;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_xembedInfo = XCB_ATOM_NONE;
    xcb_atom_t m_trayVisual = XCB_ATOM_NONE;
    xcb_window_t m_host = XCB_WINDOW_NONE;
    XConnection::Handle m_rootWatch;
    XConnection::Handle m_hostWatch;
    XConnection::Handle m_windowWatch;
    std::unique_ptr<TrayIconWindow> m_window;
    // Made when first shown, then kept hidden for the next time.
    std::unique_ptr<TrayToolTip> m_toolTipWindow;
    // Where the icon is while its tool tip shows.
    std::optional<QRect> m_toolTipFor;
    QIcon m_icon;
    QString m_toolTip;
    bool m_dark = false;
    bool m_visible = false;
    bool m_docked = false;
};

/*
 * Keeps an icon window docked in whichever X client owns the tray selection, for as long as the
 * icon is wanted. A MANAGER message or the host's destruction leads to setHost, which drops the
 * old window and calls dock; dock only asks, and the reparent event that answers it reaches
 * reparented, which shows the window and sets m_docked. Qt makes the window on its own connection
 * while watches and requests go through m_x, so a new window needs syncQt before m_x names it. The
 * tool tip follows the window's hover signals, and m_toolTipFor records whether it shows.
 */
#include "Pelorin/Platform/Linux/XEmbedTrayIcon.h"

#include "Pelorin/Platform/Linux/TrayIconWindow.h"
#include "Pelorin/Platform/Linux/TrayToolTip.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Log.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

PELORIN_LOGGING_CATEGORY(lcTrayIcon, "TrayIcon")

namespace {

constexpr uint32_t systemTrayRequestDock = 0;
constexpr uint32_t xembedVersion = 0;
constexpr uint32_t xembedMapped = 1 << 0;

// Waits until the server has what Qt sent on its own connection (a window it created), so that
// our connection can name it.
void syncQt()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* qt = x11->connection();
    // The server handles one client's requests in order, so a reply to this small query shows that
    // everything Qt sent before it has been carried out. The answer itself is not used.
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
}

// Whether `visual` is one of the screen's visuals of depth 32 (with an alpha channel).
bool isAlphaVisual(const xcb_screen_t* screen, xcb_visualid_t visual)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == visual)
                return true;
        }
    }
    return false;
}

} // namespace

XEmbedTrayIcon::XEmbedTrayIcon(XConnection* x, QObject* parent) : TrayIcon(parent), m_x(x)
{
    if (!m_x || !m_x->isConnected())
        return;
    // Each screen has its own tray selection: screen 0 gives _NET_SYSTEM_TRAY_S0.
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_x->screenNumber());
    m_x->prefetchAtoms({selection, "_NET_SYSTEM_TRAY_OPCODE", "MANAGER", "_XEMBED_INFO",
                        "_NET_SYSTEM_TRAY_VISUAL"});
    m_selection = m_x->atom(selection);
    m_opcode = m_x->atom("_NET_SYSTEM_TRAY_OPCODE");
    m_manager = m_x->atom("MANAGER");
    m_xembedInfo = m_x->atom("_XEMBED_INFO");
    m_trayVisual = m_x->atom("_NET_SYSTEM_TRAY_VISUAL");
    // A new host announces itself to every client with MANAGER on the root window.
    m_rootWatch = m_x->watchEvents(
        m_x->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, [this](const xcb_generic_event_t* event) {
            // The top bit marks an event sent by a client, as MANAGER messages are: 161 & 0x7f =
            // 33, which is XCB_CLIENT_MESSAGE.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                return;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // Managers of other selections announce themselves with MANAGER too, so the second
            // word, the selection taken, has to match. The owner is then asked from the server, as
            // it may have changed since.
            if (message->type == m_manager && message->format == 32
                && message->data.data32[1] == m_selection)
                setHost(currentOwner());
        });
    // A host that was already running sends no new announcement. Asking after the watch is set
    // leaves no gap in which a starting host is missed.
    setHost(currentOwner());
}

XEmbedTrayIcon::~XEmbedTrayIcon()
{
    m_windowWatch.reset();
    m_window.reset();
}

QWindow* XEmbedTrayIcon::window() const
{
    return m_window.get();
}

QWindow* XEmbedTrayIcon::toolTipWindow() const
{
    return m_toolTipWindow.get();
}

void XEmbedTrayIcon::setToolTip(const QString& text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    // Shows the new text at the same place; an empty text ends in hideToolTip.
    if (m_toolTipFor)
        showToolTip(*m_toolTipFor);
}

void XEmbedTrayIcon::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    if (m_toolTipFor)
        showToolTip(*m_toolTipFor);
}

// Takes the rectangle by value because the setters pass *m_toolTipFor, which this method
// overwrites or, through hideToolTip, resets.
void XEmbedTrayIcon::showToolTip(QRect icon)
{
    if (m_toolTip.isEmpty()) {
        hideToolTip();
        return;
    }
    if (!m_toolTipWindow)
        m_toolTipWindow = std::make_unique<TrayToolTip>();
    // toolTipShown reads m_toolTipFor, so it is asked before that is set; moving or redrawing a
    // tool tip that already shows emits nothing.
    const bool shown = toolTipShown();
    m_toolTipFor = icon;
    m_toolTipWindow->showFor(m_toolTip, icon, m_dark);
    if (!shown)
        Q_EMIT toolTipShownChanged();
}

void XEmbedTrayIcon::hideToolTip()
{
    const bool shown = toolTipShown();
    m_toolTipFor.reset();
    if (m_toolTipWindow)
        m_toolTipWindow->hide();
    if (shown)
        Q_EMIT toolTipShownChanged();
}

void XEmbedTrayIcon::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_window)
        m_window->setIcon(icon);
}

void XEmbedTrayIcon::show()
{
    if (m_visible)
        return;
    // Records the wish, not the state: without a host dock returns at once, and setHost docks
    // later because this is set.
    m_visible = true;
    dock();
}

void XEmbedTrayIcon::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    undock();
}

// Asks the server and waits for the reply. No connection, no selection atom and a failed request
// all count as no owner.
xcb_window_t XEmbedTrayIcon::currentOwner()
{
    if (!m_x || !m_x->isConnected() || m_selection == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    xcb_connection_t* connection = m_x->connection();
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, m_selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// Repeats until the owner holds still: with A recorded and watched, a second query that gives A
// ends the loop, while B runs it again for B. No owner is recorded without a second query.
void XEmbedTrayIcon::setHost(xcb_window_t host)
{
    // Its end is watched before it is asked again, so that a host that goes meanwhile is seen.
    while (host != m_host) {
        const bool existed = hostExists();
        undock();
        m_host = host;
        m_hostWatch.reset();
        if (host != XCB_WINDOW_NONE) {
            m_hostWatch =
                m_x->watchEvents(host, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                                 [this, host](const xcb_generic_event_t* event) {
                                     if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
                                         return;
                                     const auto* destroyed =
                                         reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                                     // The second test ignores a late event about a host that has
                                     // since been replaced.
                                     if (destroyed->window == host && m_host == host)
                                         setHost(currentOwner());
                                 });
            host = currentOwner();
        }
        // Going from one host straight to another leaves hostExists true, so only a first host or
        // the loss of the last one is signalled.
        if (existed != hostExists())
            Q_EMIT hostExistsChanged();
    }
    if (m_visible && !m_window)
        dock();
}

// Does nothing while a window exists, so repeated calls never send a second request for the same
// window.
void XEmbedTrayIcon::dock()
{
    if (!m_visible || m_host == XCB_WINDOW_NONE || m_window || !m_x || !m_x->isConnected())
        return;
    // Settled before the window is made, since an X window keeps its visual for life. A missing
    // property or a visual of another depth gives a window without alpha.
    const std::optional<QList<uint32_t>> visual = m_x->values32(m_host, m_trayVisual);
    const bool translucent =
        visual && !visual->isEmpty() && isAlphaVisual(m_x->screen(), visual->first());
    m_window = std::make_unique<TrayIconWindow>(translucent);
    m_window->setIcon(m_icon);
    m_window->background = [this](QSize size) { return hostBackground(size); };
    connect(m_window.get(), &TrayIconWindow::pressed, this,
            [this](Qt::MouseButton button, QPoint globalPosition) {
                if (button == Qt::LeftButton)
                    Q_EMIT activated(globalPosition);
                else if (button == Qt::RightButton)
                    Q_EMIT menuRequested(globalPosition);
            });
    connect(m_window.get(), &TrayIconWindow::hovered, this, &XEmbedTrayIcon::showToolTip);
    // The host sizes the window as it embeds it, and may again later.
    for (const auto signal : {&QWindow::widthChanged, &QWindow::heightChanged})
        connect(m_window.get(), signal, this, &TrayIcon::iconSideChanged);
    // iconSide multiplies by the device pixel ratio, which can differ between screens.
    connect(m_window.get(), &QWindow::screenChanged, this, &TrayIcon::iconSideChanged);
    connect(m_window.get(), &TrayIconWindow::hoverEnded, this, &XEmbedTrayIcon::hideToolTip);
    // winId makes Qt create the native window; without the sync after it, the requests below could
    // reach the server first and fail with a bad window.
    const auto id = xcb_window_t(m_window->winId());
    syncQt();
    xcb_connection_t* connection = m_x->connection();
    // The host maps the window once it has embedded it.
    const uint32_t info[] = {xembedVersion, xembedMapped};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, m_xembedInfo, m_xembedInfo, 32, 2,
                        info);
    // Watched before the request goes out, so that the reparenting that answers it can't be
    // missed.
    m_windowWatch = m_x->watchEvents(
        id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, [this, id](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY)
                return;
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->window == id)
                reparented(reparent->parent);
        });
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = m_host;
    request.type = m_opcode;
    const uint32_t data[5] = {XCB_CURRENT_TIME, systemTrayRequestDock, id, 0, 0};
    std::memcpy(request.data.data32, data, sizeof data);
    // With an empty event mask the server delivers the message to the client that created the host
    // window, whatever events that client selected.
    xcb_send_event(connection, 0, m_host, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&request));
    m_x->flush();
    qCDebug(lcTrayIcon) << "Asked the tray to dock the icon" << (translucent ? "(alpha)" : "");
}

void XEmbedTrayIcon::undock()
{
    if (!m_window)
        return;
    hideToolTip();
    // Destroying the window takes it out of the tray; hiding it would leave an empty slot.
    m_windowWatch.reset();
    m_window.reset();
    // The flag is cleared before the signals, so slots that ask see isDocked false and iconSide 0.
    // A window that was never taken in goes without them.
    if (m_docked) {
        m_docked = false;
        Q_EMIT dockedChanged();
        Q_EMIT iconSideChanged();
    }
}

// In device pixels: a window of 24 by 22 at ratio 1.25 gives 22 * 1.25 = 27.5, rounded to 28.
int XEmbedTrayIcon::iconSide() const
{
    if (!m_window || !m_docked)
        return 0;
    // The icon is drawn on the square that fits the window, as `TrayIconWindow` draws it.
    return int(std::lround(std::min(m_window->width(), m_window->height())
                           * m_window->devicePixelRatio()));
}

void XEmbedTrayIcon::reparented(xcb_window_t parent)
{
    if (!m_window)
        return;
    if (parent == m_x->root()) {
        // Its host went and the server handed the window back: it waits for the next host.
        undock();
        return;
    }
    // X accepts a parent-relative background only between windows of equal depth, and a window
    // with alpha doesn't need one.
    if (!m_window->isTranslucent()) {
        // The window shows the host's background where it is cleared.
        const uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
        xcb_change_window_attributes(m_x->connection(), xcb_window_t(m_window->winId()),
                                     XCB_CW_BACK_PIXMAP, &parentRelative);
        m_x->flush();
    }
    m_window->show();
    if (!m_docked) {
        m_docked = true;
        Q_EMIT dockedChanged();
        Q_EMIT iconSideChanged();
    }
}

QImage XEmbedTrayIcon::hostBackground(QSize size)
{
    if (!m_window || !m_docked || !m_x || !m_x->isConnected())
        return QImage();
    // Clearing the window paints the host's background into it, which is then read back: the
    // icon is blended over that, as the server can't blend a window without an alpha channel.
    const QSize pixels = size * m_window->devicePixelRatio();
    xcb_connection_t* connection = m_x->connection();
    const auto id = xcb_window_t(m_window->winId());
    xcb_clear_area(connection, 0, id, 0, 0, uint16_t(pixels.width()), uint16_t(pixels.height()));
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0,
                                          uint16_t(pixels.width()), uint16_t(pixels.height()), ~0u),
                            &error));
    // Not viewable (yet, or any more): no background to read.
    XcbReply<xcb_generic_error_t> failed(error);
    if (!reply || reply->depth != 24)
        return QImage();
    const int bytes = xcb_get_image_data_length(reply.get());
    // Four bytes a pixel: 33 by 33 pixels need rows of 132 bytes and 4356 in all. A shorter reply
    // is refused, as QImage would read past its end.
    const qsizetype stride = qsizetype(pixels.width()) * 4;
    if (bytes < stride * pixels.height())
        return QImage();
    // QImage only borrows the buffer it is given, and the reply is freed on return, hence the
    // copy.
    return QImage(xcb_get_image_data(reply.get()), pixels.width(), pixels.height(), stride,
                  QImage::Format_RGB32)
        .copy();
}

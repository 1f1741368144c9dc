/*
 * Turns root-window properties, the stacked client windows and Qt's screens into one answer per
 * monitor: its name, its current desktop and the list of desktops. Notices from X and from Qt go
 * through `scheduleUpdate()`, which marks the kept answer stale and queues a single `update()`;
 * that one emits `changed()` only if the new answer differs from the last announced. `displays()`
 * rereads by itself when the answer is stale, so a caller that asks before the queued update still
 * gets the new state. `syncClients()` keeps the per-window watches in step with the client list.
 */
#include "Pelorin/Platform/Linux/EwmhDisplaySpaces.h"

#include "Pelorin/Platform/DisplayID.h"
#include "Pelorin/Platform/Linux/XcbReply.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The _NET_WM_DESKTOP value of a window shown on every desktop.
constexpr uint32_t allDesktops = 0xFFFFFFFF;
// Any client may write the root window's desktop count: more than this is not a real desktop
// layout, and listing them all would take unbounded memory.
constexpr uint32_t maximumDesktops = 1024;

// A missing reply or one of another format gives an empty list, which `read()` treats like an
// unset property. The length is in bytes, so 12 bytes make 3 values. They are copied, so the list
// may outlive the reply.
QList<uint32_t> values(const XcbReply<xcb_get_property_reply_t>& reply)
{
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

EwmhDisplaySpaces::EwmhDisplaySpaces(QObject* parent)
    : EwmhDisplaySpaces(XConnection::shared(), parent)
{
}

EwmhDisplaySpaces::EwmhDisplaySpaces(XConnection* x, QObject* parent)
    : DisplaySpaces(parent), m_x(x)
{
    // Comes before the null check, so screen changes are followed without a connection too;
    // `read()` then gives no answer and nothing is announced.
    watchScreens();
    if (!m_x)
        return;
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    m_rootWatch = m_x->watchProperties(m_x->root(),
                                       {ewmh->_NET_CURRENT_DESKTOP, ewmh->_NET_NUMBER_OF_DESKTOPS,
                                        ewmh->_NET_CLIENT_LIST, ewmh->_NET_CLIENT_LIST_STACKING},
                                       [this](const QSet<xcb_atom_t>& atoms) {
                                           // The watches must match the new client list, since a
                                           // window that has just appeared has none yet.
                                           if (atoms.contains(m_x->ewmh()->_NET_CLIENT_LIST))
                                               syncClients();
                                           scheduleUpdate();
                                       });
    // Once the connection is gone `read()` gives no answer, and the update announces that loss.
    connect(m_x, &XConnection::disconnected, this, &EwmhDisplaySpaces::scheduleUpdate);
    syncClients();
    // Sets the baseline: the first `changed()` comes only when something differs from the state
    // found here.
    m_announced = displays();
}

EwmhDisplaySpaces::~EwmhDisplaySpaces() = default;

void EwmhDisplaySpaces::watchScreens()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there are no QScreens to follow.
    if (!app)
        return;
    const auto follow = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &EwmhDisplaySpaces::scheduleUpdate);
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    // `follow` is captured by copy because this slot runs long after the local one is gone.
    connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen* screen) {
        follow(screen);
        scheduleUpdate();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &EwmhDisplaySpaces::scheduleUpdate);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &EwmhDisplaySpaces::scheduleUpdate);
}

// Follows the state, desktop, kind and place of every managed window.
void EwmhDisplaySpaces::syncClients()
{
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    // An unreadable list counts as empty, which drops every client watch in the loop below.
    const QList<uint32_t> list =
        m_x->values32(m_x->root(), ewmh->_NET_CLIENT_LIST).value_or(QList<uint32_t>{});
    const QSet<xcb_window_t> clients(list.cbegin(), list.cend());
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (clients.contains(it->first))
            ++it;
        else
            it = m_clients.erase(it);
    }
    for (xcb_window_t window : clients) {
        // A window that stays in the list keeps its watches; only newcomers get a pair.
        if (m_clients.count(window))
            continue;
        ClientWatch watch;
        watch.properties = m_x->watchProperties(
            window, {ewmh->_NET_WM_STATE, ewmh->_NET_WM_DESKTOP, ewmh->_NET_WM_WINDOW_TYPE},
            [this](const QSet<xcb_atom_t>&) { scheduleUpdate(); });
        watch.events = m_x->watchEvents(
            window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, [this](const xcb_generic_event_t* event) {
                // The high bit marks an event sent by another client, as window managers do with
                // ConfigureNotify when they move a window. Masking it makes 150 count as 22, the
                // plain event.
                if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
                    scheduleUpdate();
            });
        m_clients.emplace(window, std::move(watch));
    }
}

void EwmhDisplaySpaces::scheduleUpdate()
{
    // Set before the early return, so that `displays()` rereads even while an update is already
    // queued. Three notices before the event loop comes round lead to one `update()`.
    m_stale = true;
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(this, &EwmhDisplaySpaces::update, Qt::QueuedConnection);
}

void EwmhDisplaySpaces::update()
{
    // Cleared first, so that a change noted by a slot of `changed()` can queue the next update.
    m_updateScheduled = false;
    const std::optional<QList<Display>> answer = displays();
    if (answer == m_announced)
        return;
    // Stored before the signal, so a slot that leads back here compares with the current answer.
    m_announced = answer;
    Q_EMIT changed();
}

std::optional<QList<DisplaySpaces::Display>> EwmhDisplaySpaces::displays() const
{
    // A missing answer is kept like any other, until the next `scheduleUpdate()`.
    if (m_stale) {
        m_answer = read();
        m_stale = false;
    }
    return m_answer;
}

QList<DisplaySpaces::Screen> EwmhDisplaySpaces::screens() const
{
    QList<Screen> result;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return result;
    for (const QScreen* screen : QGuiApplication::screens())
        result.append({DisplayID::of(screen), screen->name()});
    return result;
}

QList<EwmhDisplaySpaces::Monitor> EwmhDisplaySpaces::monitors() const
{
    QList<Monitor> result;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens()) {
            // Qt keeps a screen's origin in the server's pixels and scales only its size.
            const QRect logical = screen->geometry();
            // At ratio 2, a screen at (2560, 0) with logical size 1920x1080 becomes a 3840x2160
            // rectangle still at (2560, 0), which can be compared with X window positions.
            const QSize size = (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize();
            result.append({screen->name(), QRect(logical.topLeft(), size)});
        }
    }
    // With no Qt screens, the whole X screen stands in as one monitor.
    if (result.isEmpty() && m_x) {
        const xcb_screen_t* screen = m_x->screen();
        result.append({QStringLiteral("Main"),
                       QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)});
    }
    return result;
}

std::optional<QList<DisplaySpaces::Display>> EwmhDisplaySpaces::read() const
{
    if (!m_x || !m_x->isConnected())
        return std::nullopt;
    xcb_connection_t* c = m_x->connection();
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    const xcb_window_t root = m_x->root();

    const QList<uint32_t> count =
        m_x->values32(root, ewmh->_NET_NUMBER_OF_DESKTOPS).value_or(QList<uint32_t>{});
    const QList<uint32_t> current =
        m_x->values32(root, ewmh->_NET_CURRENT_DESKTOP).value_or(QList<uint32_t>{});
    // An unset or zero count gives 1 desktop, 4 gives 4, and 5000 is cut to 1024.
    const uint32_t desktops =
        count.isEmpty() || count.first() == 0 ? 1 : std::min(count.first(), maximumDesktops);
    const uint32_t desktop = current.isEmpty() ? 0 : current.first();
    QList<uint32_t> stacking =
        m_x->values32(root, ewmh->_NET_CLIENT_LIST_STACKING).value_or(QList<uint32_t>{});
    // The plain client list is in order of mapping, oldest first, so in this fallback the newest
    // window counts as the top one.
    if (stacking.isEmpty())
        stacking = m_x->values32(root, ewmh->_NET_CLIENT_LIST).value_or(QList<uint32_t>{});

    // Every window's facts, asked for at once.
    struct Cookies {
        xcb_get_property_cookie_t state, desktop, type;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    QList<Cookies> cookies;
    cookies.reserve(stacking.size());
    // The requests go out without waiting for replies. Asking and waiting window by window would
    // cost five round trips for each. The origin is translated to the root because a window's own
    // geometry is relative to its parent, often the window manager's frame.
    for (xcb_window_t window : stacking) {
        cookies.append({
            xcb_get_property(c, 0, window, ewmh->_NET_WM_STATE, XCB_ATOM_ATOM, 0, 64),
            xcb_get_property(c, 0, window, ewmh->_NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(c, 0, window, ewmh->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, 64),
            xcb_get_geometry(c, window),
            xcb_translate_coordinates(c, window, root, 0, 0),
        });
    }

    const QList<Monitor> screens = monitors();
    // An empty entry means that no window has decided this monitor yet.
    QList<std::optional<bool>> fullScreen(screens.size());
    int decided = 0;
    // From the top of the stack down; every reply is taken, so none is left behind.
    for (qsizetype i = stacking.size() - 1; i >= 0; --i) {
        const Cookies& cookie = cookies[i];
        const QList<uint32_t> state = values(
            XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie.state, nullptr)));
        const QList<uint32_t> onDesktop = values(
            XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie.desktop, nullptr)));
        const QList<uint32_t> types = values(
            XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie.type, nullptr)));
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, cookie.geometry, nullptr));
        const XcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, cookie.origin, nullptr));
        // Tested only after the replies are taken, because xcb would hold on to unclaimed ones. A
        // window destroyed in the meantime has no geometry and is passed over.
        if (decided == screens.size() || !geometry || !origin)
            continue;
        if (types.contains(ewmh->_NET_WM_WINDOW_TYPE_DOCK)
            || types.contains(ewmh->_NET_WM_WINDOW_TYPE_DESKTOP)
            || state.contains(ewmh->_NET_WM_STATE_HIDDEN))
            continue;
        // A window that names no desktop counts as being on the current one.
        if (!onDesktop.isEmpty() && onDesktop.first() != desktop
            && onDesktop.first() != allDesktops)
            continue;
        const QRect frame(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        // The first window from the top whose centre lies on a monitor decides it, with false as
        // well as true: a normal window above a full-screen one makes the answer false. There is
        // no break, since mirrored monitors can share the centre.
        for (qsizetype s = 0; s < screens.size(); ++s) {
            if (!fullScreen[s] && screens[s].rect.contains(frame.center())) {
                fullScreen[s] = state.contains(ewmh->_NET_WM_STATE_FULLSCREEN);
                ++decided;
            }
        }
    }

    // Space numbers are desktop indexes from 0, so 4 desktops give 0, 1, 2, 3.
    QList<quint64> spaces;
    for (uint32_t i = 0; i < desktops; ++i)
        spaces.append(i);
    QList<Display> result;
    // A monitor on which no window decided counts as not full screen.
    for (qsizetype s = 0; s < screens.size(); ++s)
        result.append({screens[s].name, Space{desktop, fullScreen[s].value_or(false)}, spaces});
    return result;
}

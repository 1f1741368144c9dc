/*
 * Lists the viewable windows of the current desktop from front to back, with process, layer and
 * bounds, and tells a follower when that list may have changed. The two jobs use separate
 * connections: `read()` has a `Worker` query X on a serial queue, then converts the bounds to Qt's
 * coordinates before handing the list on, while `follow()` watches properties and events on the
 * connection of the client list. A change notice carries no data, so the follower has to call
 * `read()` again. Notices are merged by `noteChange()`, and a null callback to `follow()` ends the
 * watching.
 */
#include "Pelorin/Platform/Linux/EwmhOnScreenWindows.h"

#include "Pelorin/Platform/Linux/EwmhWindowList.h"

#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Linux/XcbWorkerConnection.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSysInfo>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>

PELORIN_LOGGING_CATEGORY(lcOnScreenWindows, "OnScreenWindows")

namespace {

constexpr uint32_t allDesktops = 0xFFFFFFFF;
// The WM_STATE value of a minimized window, used where the EWMH state is missing.
constexpr uint32_t wmStateIconic = 3;
// X gives a window no numeric level, so `Worker::read()` derives one of these three from its type
// and its "above" state.
constexpr qint64 ordinaryLayer = 0;
constexpr qint64 aboveLayer = 3;
constexpr qint64 dockLayer = 20;

// These are indexes into both `atomNames` and `Worker::atoms`, so a new entry needs its name at
// the same position below. `atomCount` has to stay last, as it sizes both arrays; a forgotten name
// at the end would compile and leave a null pointer there.
enum Atom {
    stacking,
    currentDesktop,
    wmState,
    netWmState,
    stateHidden,
    stateAbove,
    windowType,
    typeDesktop,
    typeDock,
    typeNormal,
    typeDialog,
    wmDesktop,
    wmPid,
    clientMachine,
    atomCount
};

constexpr std::array<const char*, atomCount> atomNames{"_NET_CLIENT_LIST_STACKING",
                                                       "_NET_CURRENT_DESKTOP",
                                                       "WM_STATE",
                                                       "_NET_WM_STATE",
                                                       "_NET_WM_STATE_HIDDEN",
                                                       "_NET_WM_STATE_ABOVE",
                                                       "_NET_WM_WINDOW_TYPE",
                                                       "_NET_WM_WINDOW_TYPE_DESKTOP",
                                                       "_NET_WM_WINDOW_TYPE_DOCK",
                                                       "_NET_WM_WINDOW_TYPE_NORMAL",
                                                       "_NET_WM_WINDOW_TYPE_DIALOG",
                                                       "_NET_WM_DESKTOP",
                                                       "_NET_WM_PID",
                                                       "WM_CLIENT_MACHINE"};

QList<uint32_t> values32(const xcb_get_property_reply_t* reply)
{
    QList<uint32_t> values;
    // An unset property comes back with format 0, so it gives an empty list just as a failed
    // request does.
    if (!reply || reply->format != 32)
        return values;
    const int count = xcb_get_property_value_length(reply) / 4;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

// Gives the text up to the first NUL, since clients may or may not store the terminator: the five
// bytes of "desk" plus NUL give "desk", and so do the four without it.
QByteArray bytes(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 8)
        return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    return value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
}

xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom)
{
    // Accepts a property of whatever type; `values32()` and `bytes()` check the format instead.
    // The length counts 4-byte units, so at most 4096 bytes come back.
    return xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
}

// Takes the process id from the X server's own record of the client, not from a property the
// client sets. The first entry that is marked as a local pid, is long enough and isn't zero wins;
// otherwise the caller falls back on the client's claim.
std::optional<qint64> serverPid(xcb_res_query_client_ids_reply_t* reply)
{
    if (!reply)
        return std::nullopt;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply);
         it.rem; xcb_res_client_id_value_next(&it)) {
        const auto& [id, length] = *it.data;
        if (!(id.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || length < sizeof(uint32_t))
            continue;
        const uint32_t value = *xcb_res_client_id_value_value(it.data);
        if (value > 0)
            return qint64(value);
    }
    return std::nullopt;
}

// X reports device pixels; the screens are listed in Qt's logical coordinates, whose screen
// origins are the device ones.
QRectF toLogical(const QRectF& frame)
{
    // The centre picks the screen, so a window that straddles two is scaled as a whole by the
    // ratio of one.
    const QPointF centre = frame.center();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRectF logical(screen->geometry());
        const QRectF device(logical.topLeft(), logical.size() * ratio);
        if (!device.contains(centre) || ratio <= 0)
            continue;
        // Only the offset within the screen is scaled. With a screen at (1920, 0) and ratio 2, a
        // frame at (2120, 100) of 800x600 becomes (2020, 50) of 400x300.
        const QPointF origin = logical.topLeft() + (frame.topLeft() - logical.topLeft()) / ratio;
        return QRectF(origin, frame.size() / ratio);
    }
    // A frame whose centre is on no screen keeps its device pixels.
    return frame;
}

} // namespace

// The queue's own connection and atoms; used only on the queue.
struct EwmhOnScreenWindows::Worker {
    explicit Worker(QByteArray display) : x(std::move(display)) {}

    // Returns the connection with `root` and `atoms` filled in for it. Both are asked for again
    // when a fresh connection is reported, as they may differ on a restarted server.
    xcb_connection_t* open()
    {
        bool fresh = false;
        xcb_connection_t* connection = x.open(&fresh);
        if (!connection || !fresh)
            return connection;
        root = x.root();
        std::array<xcb_intern_atom_cookie_t, atomCount> cookies{};
        // All names are sent before the first reply is awaited, which costs about one round trip
        // and not one for each name.
        for (int i = 0; i < atomCount; ++i)
            cookies[i] =
                xcb_intern_atom(connection, 0, uint16_t(qstrlen(atomNames[i])), atomNames[i]);
        for (int i = 0; i < atomCount; ++i) {
            const XcbReply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection, cookies[i], nullptr));
            // A failed request leaves XCB_ATOM_NONE, and the other atoms stay usable.
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        return connection;
    }

    std::optional<QList<Window>> read();

    XcbWorkerConnection x;
    // Compared with WM_CLIENT_MACHINE to tell whether a claimed pid belongs to this computer.
    QByteArray hostName = QSysInfo::machineHostName().toUtf8();
    xcb_window_t root = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, atomCount> atoms{};
};

// Runs on the queue and blocks on replies. It works in two passes, first sending the requests for
// every window and then collecting the replies in the same order, so `cookies` and `order` must
// keep matching indexes.
std::optional<QList<OnScreenWindows::Window>> EwmhOnScreenWindows::Worker::read()
{
    xcb_connection_t* c = open();
    if (!c || root == XCB_WINDOW_NONE)
        return std::nullopt;
    // The length limit is high enough to fetch the whole list, however many windows there are.
    const XcbReply<xcb_get_property_reply_t> stackingReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atoms[stacking], XCB_ATOM_WINDOW, 0, UINT32_MAX / 4),
        nullptr));
    const XcbReply<xcb_get_property_reply_t> desktopReply(
        xcb_get_property_reply(c, askProperty(c, root, atoms[currentDesktop]), nullptr));
    if (!stackingReply) {
        qCInfo(lcOnScreenWindows) << "The window manager lists no windows";
        return std::nullopt;
    }
    QList<uint32_t> order = values32(stackingReply.get());
    // The property runs from the bottom of the stack to the top.
    std::reverse(order.begin(), order.end()); // front to back
    const QList<uint32_t> desktopValues = values32(desktopReply.get());
    // If the current desktop can't be read, no window is left out because of its desktop.
    const bool desktopKnown = !desktopValues.isEmpty();
    const uint32_t desktop = desktopKnown ? desktopValues.first() : allDesktops;

    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t netState, wmState, type, desktop, pid, machine;
        xcb_res_query_client_ids_cookie_t client;
    };
    QList<Cookies> cookies;
    cookies.reserve(order.size());
    for (xcb_window_t window : std::as_const(order)) {
        // Asks the server for the pid of the client that owns this window.
        const xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        cookies.append(
            {xcb_get_window_attributes(c, window), xcb_get_geometry(c, window),
             xcb_translate_coordinates(c, window, root, 0, 0),
             askProperty(c, window, atoms[netWmState]), askProperty(c, window, atoms[wmState]),
             askProperty(c, window, atoms[windowType]), askProperty(c, window, atoms[wmDesktop]),
             askProperty(c, window, atoms[wmPid]), askProperty(c, window, atoms[clientMachine]),
             xcb_res_query_client_ids(c, 1, &query)});
    }

    // The bits of a resource id that a client chooses itself; the bits outside the mask tell the
    // clients apart.
    const uint32_t idMask = xcb_get_setup(c)->resource_id_mask;
    QList<Window> result;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const Cookies& k = cookies.at(i);
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, k.attributes, nullptr));
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, k.geometry, nullptr));
        const XcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, k.origin, nullptr));
        const XcbReply<xcb_get_property_reply_t> netStateReply(
            xcb_get_property_reply(c, k.netState, nullptr));
        const XcbReply<xcb_get_property_reply_t> wmStateReply(
            xcb_get_property_reply(c, k.wmState, nullptr));
        const XcbReply<xcb_get_property_reply_t> typeReply(
            xcb_get_property_reply(c, k.type, nullptr));
        const XcbReply<xcb_get_property_reply_t> desktopOf(
            xcb_get_property_reply(c, k.desktop, nullptr));
        const XcbReply<xcb_get_property_reply_t> pidClaim(
            xcb_get_property_reply(c, k.pid, nullptr));
        const XcbReply<xcb_get_property_reply_t> machine(
            xcb_get_property_reply(c, k.machine, nullptr));
        const XcbReply<xcb_res_query_client_ids_reply_t> client(
            xcb_res_query_client_ids_reply(c, k.client, nullptr));

        // Every reply of this window is taken above, before the first `continue`, because xcb
        // would keep unclaimed ones. Viewable means that the window and all its ancestors are
        // mapped.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue; // gone, or not shown
        const QList<uint32_t> netState = values32(netStateReply.get());
        const QList<uint32_t> icccmState = values32(wmStateReply.get());
        // Where the EWMH state exists it decides alone, even when empty: a window with an empty
        // _NET_WM_STATE isn't minimized, whatever WM_STATE says.
        const bool minimized = netStateReply && netStateReply->format == 32
            ? netState.contains(atoms[stateHidden])
            : (!icccmState.isEmpty() && icccmState.first() == wmStateIconic);
        if (minimized)
            continue;
        const QList<uint32_t> desktopValue = values32(desktopOf.get());
        // Windows that name no desktop, or all of them, stay in the list.
        if (desktopKnown && !desktopValue.isEmpty() && desktopValue.first() != desktop
            && desktopValue.first() != allDesktops)
            continue;
        const QList<uint32_t> types = values32(typeReply.get());
        // Only the desktop background is dropped by type; docks stay and get a layer of their own.
        if (types.contains(atoms[typeDesktop]))
            continue;

        Window entry;
        // The server's record comes before the client's own claim in _NET_WM_PID, which can be
        // absent or come from another computer.
        if (const std::optional<qint64> pid = serverPid(client.get())) {
            entry.pid = pid;
        } else {
            const QList<uint32_t> claimed = values32(pidClaim.get());
            // A claimed pid counts only if the client names this host, since a number from
            // elsewhere could match an unrelated local process. Otherwise the client's id bits are
            // negated: window 0x03a00007 with mask 0x001fffff leaves 0x03a00000, so the pid is
            // -60817408. Windows of one client thus share a value that can't equal a real pid.
            if (!claimed.isEmpty() && claimed.first() > 0 && bytes(machine.get()) == hostName)
                entry.pid = qint64(claimed.first());
            else // the same stand-in the running-apps list gives a client without a known process
                entry.pid = -qint64(order.at(i) & ~idMask & 0x7fffffff);
        }
        // The first type the window knows decides; none means an ordinary window.
        qint64 layer = ordinaryLayer;
        // Types are listed in order of preference. Normal before dock gives 0, dock first gives
        // 20, and a type not named here, such as a utility window, gives 3 even if normal follows.
        // Empty atoms are skipped.
        for (uint32_t type : types) {
            if (type == atoms[typeNormal] || type == atoms[typeDialog])
                break;
            if (type == atoms[typeDock]) {
                layer = dockLayer;
                break;
            }
            if (type != XCB_ATOM_NONE) {
                layer = aboveLayer;
                break;
            }
        }
        // The "above" state lifts ordinary windows only, so a dock keeps its 20.
        if (layer == ordinaryLayer && netState.contains(atoms[stateAbove]))
            layer = aboveLayer;
        entry.layer = layer;
        // Still in device pixels here; the conversion waits until the result leaves the queue. A
        // window without a geometry reply stays in the list with no bounds.
        if (geometry && origin)
            entry.bounds = QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        result.append(entry);
    }
    return result;
}

// Starts no watches and makes no queue: `follow()` and the first `read()` do that when needed.
EwmhOnScreenWindows::EwmhOnScreenWindows(EwmhWindowList* clients, const QByteArray& display,
                                         QObject* parent)
    : QObject(parent),
      m_worker(std::make_shared<Worker>(display)),
      m_clients(clients)
{
}

EwmhOnScreenWindows::~EwmhOnScreenWindows()
{
    // Drops the callback and the watches before the queue is wound up, so no further change is
    // reported meanwhile.
    follow(nullptr);
    m_queue.reset(); // runs what is queued; nothing more reaches this object
}

// Sets the callback and starts the watches if none are running. A second call with another
// callback only swaps it, while a null callback, or a client list without a connection, takes
// everything down so that a later call can start afresh.
void EwmhOnScreenWindows::follow(std::function<void()> changed)
{
    m_changed = std::move(changed);
    XConnection* x = m_clients ? m_clients->connection() : nullptr;
    if (!m_changed || !x) {
        disconnect(m_clientsConnection);
        m_rootWatch.reset();
        m_clientWatches.clear();
        return;
    }
    if (m_rootWatch)
        return;
    xcb_ewmh_connection_t* ewmh = x->ewmh();
    // The stacking order and the current desktop feed straight into what `Worker::read()` returns;
    // a change of active window is reported as well.
    m_rootWatch = x->watchProperties(
        x->root(),
        {ewmh->_NET_CLIENT_LIST_STACKING, ewmh->_NET_ACTIVE_WINDOW, ewmh->_NET_CURRENT_DESKTOP},
        [this](const QSet<xcb_atom_t>&) { noteChange(); });
    // The watches are brought up to date before the notice, so changes to a new window are seen
    // from here on.
    m_clientsConnection = connect(m_clients, &EwmhWindowList::clientsChanged, this, [this] {
        syncClientWatches();
        noteChange();
    });
    syncClientWatches();
}

// Needs a client list with a connection, which `follow()` checks before its call. Windows that
// left the list lose their watches, those that stay keep them, and newcomers get a pair.
void EwmhOnScreenWindows::syncClientWatches()
{
    XConnection* x = m_clients->connection();
    const QList<xcb_window_t>& order = m_clients->order();
    const QSet<xcb_window_t> clients(order.cbegin(), order.cend());
    for (auto it = m_clientWatches.begin(); it != m_clientWatches.end();) {
        if (clients.contains(it->first))
            ++it;
        else
            it = m_clientWatches.erase(it);
    }
    xcb_ewmh_connection_t* ewmh = x->ewmh();
    // These are the window properties by which `Worker::read()` filters and layers. If it comes to
    // depend on another one that can change, that belongs here too, or followers would miss the
    // change.
    const QSet<xcb_atom_t> atoms{ewmh->_NET_WM_STATE, ewmh->_NET_WM_DESKTOP,
                                 ewmh->_NET_WM_WINDOW_TYPE, x->atom("WM_STATE")};
    for (xcb_window_t window : order) {
        if (m_clientWatches.count(window))
            continue;
        Watches watches;
        watches.properties =
            x->watchProperties(window, atoms, [this](const QSet<xcb_atom_t>&) { noteChange(); });
        watches.structure = x->watchEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                                           [this](const xcb_generic_event_t* event) {
                                               // The mask removes the bit that marks an event sent
                                               // by another client. Map and unmap count because
                                               // only viewable windows are listed, configure
                                               // because it changes bounds or stacking.
                                               switch (event->response_type & 0x7f) {
                                               case XCB_CONFIGURE_NOTIFY:
                                               case XCB_MAP_NOTIFY:
                                               case XCB_UNMAP_NOTIFY:
                                                   noteChange();
                                                   break;
                                               default:
                                                   break;
                                               }
                                           });
        m_clientWatches.emplace(window, std::move(watches));
    }
}

// Merges a burst of changes into one callback from the event loop: moving a window may bring
// dozens of events, but while one call is queued the rest return at once.
void EwmhOnScreenWindows::noteChange()
{
    if (m_changeQueued || !m_changed)
        return;
    m_changeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the callback, so a change noted during it queues another call. The
            // callback is tested again because `follow(nullptr)` may have come in between.
            m_changeQueued = false;
            if (m_changed)
                m_changed();
        },
        Qt::QueuedConnection);
}

// `done` gets no value when the worker has no connection or the stacking request fails, which is
// distinct from an empty list of windows.
void EwmhOnScreenWindows::read(std::function<void(std::optional<QList<Window>>)> done)
{
    // The queue is made on the first read: with the default dock settings nothing reads the list.
    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.windowcheck"));
    // The task holds its own reference to the worker and doesn't touch this object while it runs
    // on the queue.
    std::shared_ptr<Worker> worker = m_worker;
    m_queue->run<std::optional<QList<Window>>>(
        [worker] { return worker->read(); }, this,
        [done = std::move(done)](std::optional<QList<Window>> windows) {
            // Done here and not in the worker because Qt's screens belong to the GUI thread.
            if (windows) {
                for (Window& window : *windows) {
                    if (window.bounds)
                        window.bounds = toLogical(*window.bounds);
                }
            }
            done(std::move(windows));
        });
}

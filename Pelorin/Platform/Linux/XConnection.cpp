/*
 * Reads and drives X windows over one private xcb connection, turning the server's event stream
 * into calls to subscribers. Events arrive through the socket notifier or the dispatcher's
 * signals, go through `drain` to `dispatch`, and reach raw watchers at once, while property
 * changes collect in `m_batch` until the timer runs `flushBatch`. Each subscription has a serial,
 * which ties its handle to the tables, and `updateMask` keeps the server's selection equal to what
 * the remaining subscriptions need. Batch reads send their requests first and then collect the
 * replies in the same order. Handlers may subscribe or unsubscribe while being called, so the
 * loops work on copied serials and look each one up again.
 */
#include "Pelorin/Platform/Linux/XConnection.h"

#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringDecoder>

#include <xcb/res.h>

#include <cstdlib>
#include <cstring>

PELORIN_LOGGING_CATEGORY(lcXConnection, "XConnection")

namespace {

// Longest text property read, in 32-bit units (64 KiB): titles longer than that are cut.
constexpr uint32_t maxTextLongs = 16384;
// Longest list property read, in values.
constexpr uint32_t maxListLongs = 65536;

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// xcb hands out replies allocated with malloc, so they are released with free rather than delete.
// A null reply is fine here: the pointer is then empty and the deleter isn't run.
PropertyReply takeReply(xcb_get_property_reply_t* reply)
{
    return PropertyReply(reply, &std::free);
}

// The window an event is about, for the events that name one; XCB_WINDOW_NONE otherwise.
xcb_window_t eventWindow(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client with SendEvent and isn't part of the type. A
    // client message sent that way arrives as 161 (128 + 33) and must still match
    // XCB_CLIENT_MESSAGE, which is 33.
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
    case XCB_DESTROY_NOTIFY:
        // This is the window that was destroyed, not the one the notice was selected on. For a
        // child reported through its parent's SubstructureNotify, the lookup in `dispatch`
        // therefore uses the child's id. Configure, map, unmap and reparent notices work alike.
        return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
    case XCB_CLIENT_MESSAGE:
        return reinterpret_cast<const xcb_client_message_event_t*>(event)->window;
    case XCB_EXPOSE:
        return reinterpret_cast<const xcb_expose_event_t*>(event)->window;
    case XCB_VISIBILITY_NOTIFY:
        return reinterpret_cast<const xcb_visibility_notify_event_t*>(event)->window;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        // Focus events call their window field `event`, and FocusOut has the same layout as
        // FocusIn, so one cast serves both.
        return reinterpret_cast<const xcb_focus_in_event_t*>(event)->event;
    default:
        return XCB_WINDOW_NONE;
    }
}

// Cuts the value at its first NUL or at `length`, whichever comes first, since property data
// needn't end in a NUL. With `utf8` set, invalid sequences become replacement characters; there is
// no second attempt as Latin-1.
QString decodeBytes(const char* data, int length, bool utf8)
{
    const QByteArrayView bytes(data, qstrnlen(data, static_cast<size_t>(length)));
    if (utf8)
        return QString::fromUtf8(bytes);
    // STRING is Latin-1 by the book, but many tools store UTF-8 under it: take the bytes as
    // UTF-8 when they are valid UTF-8, else as Latin-1.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // `decode` returns a lazy object, and the bytes are only decoded on conversion to QString. The
    // type must stay spelled out: with `auto`, `hasError` would be asked before anything was
    // decoded.
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    // For example, the bytes C3 A9 are valid UTF-8 and came out above as é, while E9 followed by
    // an ASCII letter isn't valid and becomes é here.
    return QString::fromLatin1(bytes);
}

} // namespace

// One `watchProperties` subscription. An empty `atoms` matches every property, so it must not be
// read as "nothing".
struct XConnection::PropertyWatch {
    QSet<xcb_atom_t> atoms;
    PropertyHandler handler;
};

// One `watchEvents` subscription. `mask` is only its share of the window's selection; it doesn't
// filter what the handler gets, which is whatever event of the window is read.
struct XConnection::EventWatch {
    uint32_t mask = 0;
    EventHandler handler;
};

// All subscriptions on one window, keyed by serial. It is held by shared_ptr so that a loop over
// it can keep it alive when a handler drops the last subscription and `updateMask` takes it out of
// `m_windows`.
struct XConnection::WindowEntry {
    QHash<quint64, PropertyWatch> properties;
    QHash<quint64, EventWatch> events;
    // The mask last sent to the server, compared in `updateMask` so that an unchanged union costs
    // no request.
    uint32_t appliedMask = 0;
};

// The object behind a `Handle`. It knows its serial only, and leaves it to `unsubscribe` to find
// which table holds it.
class XConnection::Token final : public Subscription {
public:
    Token(XConnection* owner, quint64 serial)
        : m_alive(owner->m_alive), m_owner(owner), m_serial(serial)
    {
    }
    ~Token() override
    {
        // `m_owner` is a plain pointer and may dangle, so it is used only while the flag shared
        // with the connection still exists and is true. The destructor clears the flag first,
        // which also covers handles dropped while the connection is being torn down.
        const std::shared_ptr<bool> alive = m_alive.lock();
        if (alive && *alive)
            m_owner->unsubscribe(m_serial);
    }

private:
    std::weak_ptr<bool> m_alive;
    XConnection* m_owner;
    quint64 m_serial;
};

// Opens at most once per process: a failure is remembered in `tried` and not retried. After the
// application object has deleted the connection, the QPointer is null and later calls return null
// too.
XConnection* XConnection::shared()
{
    static QPointer<XConnection> instance;
    static bool tried = false;
    QCoreApplication* app = QCoreApplication::instance();
    // Checked before `tried` is set, so a call made too early doesn't use up the single attempt.
    if (!app)
        return nullptr;
    if (!tried) {
        tried = true;
        std::unique_ptr<XConnection> opened = open(QByteArray(), SystemClock::shared());
        if (opened) {
            // The parent is set before the unique_ptr lets go, so from here on the application
            // object deletes the connection.
            opened->setParent(app);
            instance = opened.release();
        } else {
            qCInfo(lcXConnection) << "No X display; window features are unavailable";
        }
    }
    return instance.data();
}

// Gives the caller sole ownership. `clock` is kept by reference and must outlive the connection.
std::unique_ptr<XConnection> XConnection::open(const QByteArray& display, Clock& clock)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name.constData(), &screenNumber);
    // xcb_connect reports failure through an object in an error state, not through null, and that
    // object must still be given to xcb_disconnect to be freed.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        qCInfo(lcXConnection) << "Can't connect to the X server";
        return nullptr;
    }
    return std::unique_ptr<XConnection>(new XConnection(connection, screenNumber, clock));
}

// Takes ownership of `connection`. It makes synchronous round trips for the atoms, so it returns
// only once the server has answered or the connection has failed.
XConnection::XConnection(xcb_connection_t* connection, int screenNumber, Clock& clock)
    : m_connection(connection), m_screenNumber(screenNumber), m_clock(clock)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The screens form a list that can only be walked. For the display ":0.1" the number is 1, so
    // the iterator advances once. If the number is beyond the last screen, `rem` reaches 0,
    // `m_screen` stays null and `m_root` is XCB_WINDOW_NONE.
    for (int i = 0; it.rem && i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_screen = it.rem ? it.data : nullptr;
    m_root = m_screen ? m_screen->root : xcb_window_t(XCB_WINDOW_NONE);

    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    m_ewmhReady = cookies && xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr);
    if (!m_ewmhReady)
        qCWarning(lcXConnection) << "Couldn't intern the EWMH atoms";
    // Cached in one wait here, so that text reads later find UTF8_STRING without a round trip of
    // their own.
    prefetchAtoms({"UTF8_STRING", "WM_NAME", "WM_CLASS", "WM_STATE", "WM_CHANGE_STATE"});

    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XConnection::processEvents);
    // Round trips read events into xcb's queue without the socket becoming readable again: take
    // them, and send what is buffered, each time the loop is about to sleep or has woken (a loop
    // that never sleeps, such as a busy wait, still wakes).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &XConnection::processQueued);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &XConnection::processQueued);
    }
    xcb_flush(m_connection);
}

// The order matters: first the handles are cut off, then the timer whose callback holds `this`,
// then the notifier, which must be off before xcb_disconnect closes its descriptor. The notifier
// itself is a child object and is deleted later, by QObject's destructor.
XConnection::~XConnection()
{
    *m_alive = false;
    m_batchTimer.reset();
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
    xcb_disconnect(m_connection);
}

// Asks xcb as well as `m_lost`, because the error can show up in a round trip before `drain` has
// run `checkError`. Reads thus stop before `disconnected` is emitted.
bool XConnection::isConnected() const
{
    return !m_lost && !xcb_connection_has_error(m_connection);
}

xcb_atom_t XConnection::atom(const QByteArray& name)
{
    const auto found = m_atoms.constFind(name);
    if (found != m_atoms.constEnd())
        return *found;
    prefetchAtoms({name});
    // If no reply came, nothing was stored, and the default turns that into XCB_ATOM_NONE.
    return m_atoms.value(name, XCB_ATOM_NONE);
}

// Sends the requests for all unknown names before waiting for the first reply, so five names cost
// about one round trip instead of five. `wanted` and `cookies` grow together, and the second loop
// pairs them by index.
void XConnection::prefetchAtoms(const QList<QByteArray>& names)
{
    QList<QByteArray> wanted;
    QList<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray& name : names) {
        // The second test drops a name repeated within `names`, which isn't in the cache yet.
        if (m_atoms.contains(name) || wanted.contains(name))
            continue;
        wanted.append(name);
        // The 0 means "not only if it exists": the server creates the atom when no client has used
        // the name before.
        cookies.append(
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()));
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, cookies.at(i), nullptr);
        if (!reply)
            continue; // the connection is down: nothing to cache
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        m_atoms.insert(wanted.at(i), value);
        if (value != XCB_ATOM_NONE)
            m_atomNames.insert(value, wanted.at(i));
    }
}

// Fills both caches, so a later `atom` call for the same name needs no round trip either. A failed
// lookup isn't cached and is asked again next time.
QByteArray XConnection::atomName(xcb_atom_t atom)
{
    if (atom == XCB_ATOM_NONE)
        return {};
    const auto found = m_atomNames.constFind(atom);
    if (found != m_atomNames.constEnd())
        return *found;
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr);
    if (!reply)
        return {};
    // The name in the reply has no terminating NUL, so its length must be passed.
    const QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    m_atomNames.insert(atom, name);
    m_atoms.insert(name, atom);
    return name;
}

// Registers the subscription, then lets `updateMask` add PropertyNotify to the window's selection.
// The caller must keep the returned handle, as dropping it ends the subscription at once.
XConnection::Handle XConnection::watchProperties(xcb_window_t window, const QSet<xcb_atom_t>& atoms,
                                                 PropertyHandler handler)
{
    // Serials come from one counter for all three kinds of subscription and aren't reused, which
    // is what lets `unsubscribe` tell them apart by number alone.
    const quint64 serial = m_nextSerial++;
    std::shared_ptr<WindowEntry>& entry = m_windows[window];
    if (!entry)
        entry = std::make_shared<WindowEntry>();
    entry->properties.insert(serial, PropertyWatch{atoms, std::move(handler)});
    m_serialWindow.insert(serial, window);
    updateMask(window);
    return std::make_unique<Token>(this, serial);
}

// Works like `watchProperties`, but the handler is called straight from `dispatch`, once for each
// event.
XConnection::Handle XConnection::watchEvents(xcb_window_t window, uint32_t mask,
                                             EventHandler handler)
{
    const quint64 serial = m_nextSerial++;
    std::shared_ptr<WindowEntry>& entry = m_windows[window];
    if (!entry)
        entry = std::make_shared<WindowEntry>();
    entry->events.insert(serial, EventWatch{mask, std::move(handler)});
    m_serialWindow.insert(serial, window);
    updateMask(window);
    return std::make_unique<Token>(this, serial);
}

// Selects nothing on the server: the handler sees only what other requests on this connection
// cause to be sent. Having no window, its serial isn't entered in `m_serialWindow`.
XConnection::Handle XConnection::watchAllEvents(EventHandler handler)
{
    const quint64 serial = m_nextSerial++;
    m_allEvents.insert(serial, std::move(handler));
    return std::make_unique<Token>(this, serial);
}

// Called by a token's destructor, possibly from inside a handler. An unknown serial is ignored.
void XConnection::unsubscribe(quint64 serial)
{
    if (m_allEvents.remove(serial))
        return;
    const auto found = m_serialWindow.constFind(serial);
    if (found == m_serialWindow.constEnd())
        return;
    // Copied out first, because the iterator is no longer valid after the erase.
    const xcb_window_t window = *found;
    m_serialWindow.erase(found);
    if (const std::shared_ptr<WindowEntry> entry = m_windows.value(window)) {
        // The serial is in only one of the two tables; removing it from the other does nothing.
        entry->properties.remove(serial);
        entry->events.remove(serial);
    }
    updateMask(window);
}

// Recomputes the union from scratch, since the server replaces this client's whole mask instead of
// adding to it. With a property watch (0x400000) and a StructureNotify watch (0x20000) it sends
// 0x420000; when the property watch goes, it sends 0x20000. Other clients' selections on the
// window aren't touched.
void XConnection::updateMask(xcb_window_t window)
{
    const std::shared_ptr<WindowEntry> entry = m_windows.value(window);
    if (!entry)
        return;
    uint32_t mask = entry->properties.isEmpty() ? 0 : uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE);
    for (const EventWatch& watch : std::as_const(entry->events))
        mask |= watch.mask;
    if (mask != entry->appliedMask) {
        // A window that is already gone answers BadWindow, which arrives as an ignored error.
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        entry->appliedMask = mask;
    }
    // Done after the request above, so that the last subscription to go first sends a mask of 0.
    // The window's gathered changes go as well, from both batch containers, which must list the
    // same windows.
    if (entry->properties.isEmpty() && entry->events.isEmpty()) {
        m_windows.remove(window);
        if (m_batch.remove(window))
            m_batchOrder.removeOne(window);
    }
}

// Uses the call that reads the socket, unlike `processQueued`, which takes only what xcb already
// holds in memory.
void XConnection::processEvents()
{
    drain(&xcb_poll_for_event);
}

void XConnection::processQueued()
{
    drain(&xcb_poll_for_queued_event);
}

// Takes events until `next` has none, freeing each after its dispatch, then flushes so that
// requests made by handlers don't wait in the buffer.
void XConnection::drain(xcb_generic_event_t* (*next)(xcb_connection_t*))
{
    // A handler may run a nested event loop or call `processEvents`. The inner call returns here,
    // and the outer loop goes on to take the remaining events, so handlers aren't entered again in
    // the middle of an event.
    if (m_dispatching || m_lost)
        return;
    m_dispatching = true;
    // A handler's round trip may queue more: they are taken in the same pass.
    while (xcb_generic_event_t* event = next(m_connection)) {
        dispatch(event);
        std::free(event);
    }
    m_dispatching = false;
    xcb_flush(m_connection);
    checkError();
}

// Delivers one event: property changes into the batch, then the window's raw handlers, then the
// handlers for all events. Type 0 is not an event but the error of an earlier request that nobody
// waited for.
void XConnection::dispatch(xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & ~0x80;
    if (type == 0) {
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        // Mostly BadWindow from a window that went away between a notice and a request.
        qCDebug(lcXConnection) << "X error" << error->error_code << "for request"
                               << error->major_code;
        return;
    }
    const xcb_window_t window = eventWindow(event);
    if (window != XCB_WINDOW_NONE) {
        // A copy: handlers may subscribe or unsubscribe.
        if (const std::shared_ptr<WindowEntry> entry = m_windows.value(window)) {
            if (type == XCB_PROPERTY_NOTIFY && !entry->properties.isEmpty()) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                // A window enters `m_batchOrder` exactly when it enters `m_batch`, so `flushBatch`
                // finds a set for each window in its order.
                auto batched = m_batch.find(window);
                if (batched == m_batch.end()) {
                    m_batchOrder.append(window);
                    batched = m_batch.insert(window, {});
                }
                batched->insert(notify->atom);
                // Armed by the first change only and not pushed back by later ones. Changes at 0
                // and 9 ms are due together at 10 ms, so a steady stream of changes can't hold
                // back delivery forever.
                if (!m_batchTimer)
                    m_batchTimer = m_clock.after(batchSeconds, [this] { flushBatch(); });
            }
            const QList<quint64> serials =
                entry->events.isEmpty() ? QList<quint64>() : entry->events.keys();
            // The serials are a snapshot in no fixed order, as they come from a QHash. A
            // subscription ended by an earlier handler is missing from the table and is skipped.
            for (quint64 serial : serials) {
                const auto watch = entry->events.constFind(serial);
                if (watch == entry->events.constEnd())
                    continue;
                // Copied because the handler may drop its own subscription, which would destroy
                // the function object while it runs.
                const EventHandler handler = watch->handler;
                handler(event);
            }
            if (type == XCB_DESTROY_NOTIFY) {
                // The selection died with the window. With 0 recorded, dropping the last
                // subscription sends no request for the dead id, and a remaining or new one makes
                // `updateMask` select again.
                entry->appliedMask = 0;
                Q_EMIT windowDestroyed(window);
            }
        }
    }
    if (m_allEvents.isEmpty())
        return;
    const QList<quint64> serials = m_allEvents.keys();
    for (quint64 serial : serials) {
        const auto found = m_allEvents.constFind(serial);
        if (found == m_allEvents.constEnd())
            continue;
        const EventHandler handler = *found;
        handler(event);
    }
}

void XConnection::flushBatch()
{
    // The timer that runs this may be destroyed here: nothing of it is used afterwards.
    m_batchTimer.reset();
    // Both containers are emptied before any handler runs, so a change noted from now on starts a
    // new batch with its own timer instead of altering the one being delivered.
    const QList<xcb_window_t> order = std::exchange(m_batchOrder, {});
    const QHash<xcb_window_t, QSet<xcb_atom_t>> batch = std::exchange(m_batch, {});
    for (xcb_window_t window : order) {
        const std::shared_ptr<WindowEntry> entry = m_windows.value(window);
        if (!entry)
            continue;
        const QSet<xcb_atom_t>& changed = batch[window];
        const QList<quint64> serials = entry->properties.keys();
        for (quint64 serial : serials) {
            const auto watch = entry->properties.constFind(serial);
            if (watch == entry->properties.constEnd())
                continue;
            // Each subscriber gets only the atoms it asked for. If A and B changed and it watches
            // B and C, it gets B; if nothing is left, it isn't called.
            QSet<xcb_atom_t> atoms = changed;
            if (!watch->atoms.isEmpty())
                atoms.intersect(watch->atoms);
            if (atoms.isEmpty())
                continue;
            const PropertyHandler handler = watch->handler;
            handler(atoms);
        }
    }
}

// Notices the loss once. `m_lost` is set before the signal, so slots already see `isConnected` as
// false, and gathered changes are no longer delivered.
void XConnection::checkError()
{
    if (m_lost || !xcb_connection_has_error(m_connection))
        return;
    m_lost = true;
    m_batchTimer.reset();
    if (m_notifier)
        m_notifier->setEnabled(false);
    qCWarning(lcXConnection) << "The X server closed the connection";
    Q_EMIT disconnected();
}

// The server answers type XCB_ATOM_NONE for a missing property. One that exists but is empty gives
// an empty string instead, and `windowNames` treats the two differently from a plain failure.
std::optional<QString> XConnection::decodeText(xcb_get_property_reply_t* reply, xcb_atom_t utf8)
{
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply);
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    return decodeBytes(data, length, reply->type == utf8);
}

QList<std::optional<XConnection::Property>>
XConnection::properties(const QList<std::pair<xcb_window_t, xcb_atom_t>>& requests)
{
    QList<std::optional<Property>> result;
    result.reserve(requests.size());
    // The result keeps one entry per request even without a connection, so callers may index it
    // like `requests`.
    if (!isConnected()) {
        result.resize(requests.size());
        return result;
    }
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(requests.size());
    for (const auto& [window, property] : requests) {
        // The length counts 4-byte units whatever the property's format, so at most 65536 × 4
        // bytes = 256 KiB of each value is read.
        cookies.append(xcb_get_property(m_connection, 0, window, property,
                                        XCB_GET_PROPERTY_TYPE_ANY, 0, maxListLongs));
    }
    for (const xcb_get_property_cookie_t& cookie : std::as_const(cookies)) {
        // With a null error argument xcb frees the error itself and returns null, so a window that
        // is gone ends up as an empty entry like a missing property.
        const PropertyReply reply =
            takeReply(xcb_get_property_reply(m_connection, cookie, nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) {
            result.append(std::nullopt);
            continue;
        }
        Property property;
        property.type = reply->type;
        property.format = reply->format;
        property.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                    xcb_get_property_value_length(reply.get()));
        result.append(std::move(property));
    }
    return result;
}

std::optional<QString> XConnection::text(const std::optional<Property>& property)
{
    if (!property || property->format != 8)
        return std::nullopt;
    // `properties` may have read up to 256 KiB; the cut to 16384 × 4 = 65536 bytes gives text the
    // same limit as in `textProperty`.
    const qsizetype length =
        std::min<qsizetype>(property->value.size(), qsizetype(maxTextLongs) * 4);
    return decodeBytes(property->value.constData(), int(length),
                       property->type == atom("UTF8_STRING"));
}

std::optional<QList<uint32_t>> XConnection::values32(const std::optional<Property>& property)
{
    if (!property || property->format != 32)
        return std::nullopt;
    // xcb delivers format 32 as packed 4-byte values, also on 64-bit systems: 12 bytes make 3
    // values. They are copied because the byte array isn't an array of integers.
    QList<uint32_t> values(property->value.size() / 4);
    if (!values.isEmpty())
        std::memcpy(values.data(), property->value.constData(),
                    size_t(values.size()) * sizeof(uint32_t));
    return values;
}

std::optional<QString> XConnection::textProperty(xcb_window_t window, xcb_atom_t property)
{
    if (!isConnected() || property == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const auto cookie = xcb_get_property(m_connection, 0, window, property,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, maxTextLongs);
    const PropertyReply reply = takeReply(xcb_get_property_reply(m_connection, cookie, nullptr));
    return decodeText(reply.get(), utf8);
}

std::optional<QString> XConnection::windowName(xcb_window_t window)
{
    return windowNames({window}).value(0);
}

// Asks for both titles of each window up front, two requests per window, so that the fallback
// needs no second wait.
QList<std::optional<QString>> XConnection::windowNames(const QList<xcb_window_t>& windows)
{
    QList<std::optional<QString>> names;
    names.reserve(windows.size());
    if (!isConnected()) {
        names.resize(windows.size());
        return names;
    }
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t netName = m_ewmhReady ? m_ewmh._NET_WM_NAME : atom("_NET_WM_NAME");
    QList<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows) {
        cookies.append({xcb_get_property(m_connection, 0, window, netName,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, maxTextLongs),
                        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, maxTextLongs)});
    }
    for (const auto& [netCookie, icccmCookie] : std::as_const(cookies)) {
        const PropertyReply net =
            takeReply(xcb_get_property_reply(m_connection, netCookie, nullptr));
        // Taken even when the first title will do: a reply that is never collected stays in xcb's
        // memory until the connection closes.
        const PropertyReply icccm =
            takeReply(xcb_get_property_reply(m_connection, icccmCookie, nullptr));
        std::optional<QString> name = decodeText(net.get(), utf8);
        // An empty _NET_WM_NAME also falls back. If WM_NAME can't be read, the empty string is
        // kept, so the result still tells an empty title from none.
        if (!name || name->isEmpty()) {
            if (std::optional<QString> fallback = decodeText(icccm.get(), utf8))
                name = fallback;
        }
        names.append(name);
    }
    return names;
}

std::optional<std::pair<QString, QString>> XConnection::wmClass(xcb_window_t window)
{
    if (!isConnected())
        return std::nullopt;
    const auto cookie = xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, maxTextLongs);
    const PropertyReply reply = takeReply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // WM_CLASS holds two strings, each ended by a NUL. For "xterm", NUL, "XTerm", NUL the length
    // is 12 and `first` is 5, so the class starts at offset 6 with 6 bytes left. With no second
    // string the class stays empty.
    const int first = static_cast<int>(qstrnlen(data, static_cast<size_t>(length)));
    const QString instance = decodeBytes(data, first, false);
    QString className;
    if (first + 1 < length)
        className = decodeBytes(data + first + 1, length - first - 1, false);
    return std::pair{instance, className};
}

std::optional<QList<uint32_t>> XConnection::values32(xcb_window_t window, xcb_atom_t property)
{
    if (!isConnected() || property == XCB_ATOM_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(m_connection, 0, window, property,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, maxListLongs);
    const PropertyReply reply = takeReply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Copies the values, since the reply's memory is freed on return.
    return QList<uint32_t>(data, data + count);
}

std::optional<pid_t> XConnection::clientPid(xcb_window_t window)
{
    return clientPids({window}).value(0);
}

// Sends one query per window and takes the replies in the same order, leaving an entry empty when
// no usable id comes back.
QList<std::optional<pid_t>> XConnection::clientPids(const QList<xcb_window_t>& windows)
{
    QList<std::optional<pid_t>> result;
    result.reserve(windows.size());
    if (!isConnected()) {
        result.resize(windows.size());
        return result;
    }
    QList<xcb_res_query_client_ids_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows) {
        const xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        cookies.append(xcb_res_query_client_ids(m_connection, 1, &query));
    }
    for (const xcb_res_query_client_ids_cookie_t& cookie : std::as_const(cookies)) {
        xcb_res_query_client_ids_reply_t* reply =
            xcb_res_query_client_ids_reply(m_connection, cookie, nullptr);
        std::optional<pid_t> pid;
        if (reply) {
            for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply);
                 it.rem; xcb_res_client_id_value_next(&it)) {
                // The id asked for, and the length of its value in bytes.
                const auto& [id, bytes] = *it.data;
                // A reply may list ids of other kinds, or a value too short to hold a number. Both
                // are passed over before the value is read.
                if (!(id.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || bytes < sizeof(uint32_t))
                    continue;
                const uint32_t value = *xcb_res_client_id_value_value(it.data);
                if (value > 0) {
                    pid = static_cast<pid_t>(value);
                    break;
                }
            }
            std::free(reply);
        }
        result.append(pid);
    }
    return result;
}

// `window` is the subject of the message, while the event itself goes to the root, where the
// window manager listens through the substructure masks. Nothing is returned, so callers see the
// effect only in later property changes or events.
void XConnection::sendRootMessage(xcb_window_t window, xcb_atom_t type,
                                  const std::array<uint32_t, 5>& data)
{
    if (!isConnected())
        return;
    // Zeroed first, because the server is sent the whole 32-byte event, including fields not set
    // here.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

void XConnection::flush()
{
    xcb_flush(m_connection);
}

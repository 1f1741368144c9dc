#include "Pelorin/Platform/Linux/XcbKeyGrabber.h"

#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Log.h"

#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <memory>
#include <optional>

PELORIN_LOGGING_CATEGORY(lcKeyGrabber, "KeyGrabber")

namespace {

// The error code the server answers a grab of keys that another client holds with.
constexpr uint8_t badAccess = 10;
constexpr xcb_keysym_t numLockKeysym = 0xff7f;
// Columns of the keyboard mapping searched for a keysym: two groups of two levels, and the
// extra levels some layouts use.
constexpr int mappingColumns = 8;

// From the modifier bits of a shortcut to the X modifier mask.
uint16_t xModifiers(int modifiers)
{
    uint16_t mask = 0;
    if (modifiers & 0x1000)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & 0x800)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & 0x200)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & 0x100)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

struct XcbKeyGrabber::State {
    struct Grab {
        int keysym = 0;
        uint16_t mask = 0;
        // The keys grabbed; empty while no key makes the keysym (after a mapping change).
        QList<xcb_keycode_t> keycodes;
    };

    QPointer<XConnection> x;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols = nullptr;
    XConnection::Handle events;
    uint16_t numLockMask = XCB_MOD_MASK_2;

    // By id, so that after a mapping change the earlier grab keeps a contested key.
    QMap<quint32, Grab> grabs;
    // While one of the grabs is active (from the press of its key to that key's release), every
    // key event comes here. Auto-repeat shows either as presses without releases, or as a
    // release and a press with the same time: so remember the keys that are down during the
    // active grab, and the time each key last went up.
    std::optional<xcb_keycode_t> activeKey;
    QSet<xcb_keycode_t> down;
    QHash<xcb_keycode_t, xcb_timestamp_t> releasedAt;

    // Takes a press; true when it is a new one, false for auto-repeat.
    bool takePress(xcb_keycode_t code, xcb_timestamp_t time)
    {
        const auto released = releasedAt.constFind(code);
        const bool repeat =
            down.contains(code) || (released != releasedAt.cend() && *released == time);
        if (!activeKey)
            activeKey = code;
        down.insert(code);
        return !repeat;
    }

    void takeRelease(xcb_keycode_t code, xcb_timestamp_t time)
    {
        releasedAt.insert(code, time);
        down.remove(code);
        // The active grab ends here; releases of other keys still down go to other programs.
        if (activeKey == code) {
            activeKey.reset();
            down.clear();
        }
    }

    ~State()
    {
        events.reset();
        // The connection is shared: release what this grabber holds.
        if (usable()) {
            for (const Grab& grab : std::as_const(grabs))
                ungrabKeys(grab.keycodes, grab.mask);
        }
        if (symbols)
            xcb_key_symbols_free(symbols);
    }

    bool usable() const { return x && x->isConnected(); }

    // The mask with every combination of the lock modifiers that the grab must also cover.
    QList<uint16_t> lockVariants(uint16_t mask) const
    {
        QList<uint16_t> variants;
        for (uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLockMask,
                               uint16_t(XCB_MOD_MASK_LOCK | numLockMask)}) {
            if (!variants.contains(mask | locks))
                variants.append(mask | locks);
        }
        return variants;
    }

    // The keys that make `keysym` at the first level where any does: an unshifted key is
    // preferred to one that needs another level for it.
    QList<xcb_keycode_t> keycodes(int keysym) const
    {
        QList<xcb_keycode_t> found;
        if (keysym <= 0)
            return found;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        for (int column = 0; column < mappingColumns && found.isEmpty(); ++column) {
            for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
                const auto keycode = static_cast<xcb_keycode_t>(code);
                if (xcb_key_symbols_get_keysym(symbols, keycode, column) == xcb_keysym_t(keysym))
                    found.append(keycode);
            }
        }
        return found;
    }

    void readNumLockMask()
    {
        numLockMask = XCB_MOD_MASK_2;
        XcbReply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(symbols, numLockKeysym));
        if (!numLockCodes)
            return;
        XcbReply<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
            connection, xcb_get_modifier_mapping(connection), nullptr));
        if (!reply)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                for (const xcb_keycode_t* n = numLockCodes.get(); code && *n != XCB_NO_SYMBOL;
                     ++n) {
                    if (*n == code) {
                        numLockMask = uint16_t(1u << modifier);
                        return;
                    }
                }
            }
        }
    }

    // Grabs every key with every lock variant of `mask`, all or nothing.
    GrabResult grabKeys(const QList<xcb_keycode_t>& codes, uint16_t mask)
    {
        QList<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : codes) {
            for (uint16_t variant : lockVariants(mask)) {
                cookies.append(xcb_grab_key_checked(connection, 0, root, variant, code,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        GrabResult result = GrabResult::grabbed;
        for (xcb_void_cookie_t cookie : cookies) {
            XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
            if (!error)
                continue;
            if (error->error_code == badAccess) {
                result = GrabResult::taken;
            } else if (result == GrabResult::grabbed) {
                qCWarning(lcKeyGrabber)
                    << "The X server refused a key grab with error" << error->error_code;
                result = GrabResult::refused;
            }
        }
        if (result != GrabResult::grabbed)
            ungrabKeys(codes, mask); // releases only this client's grabs
        return result;
    }

    void ungrabKeys(const QList<xcb_keycode_t>& codes, uint16_t mask)
    {
        for (xcb_keycode_t code : codes) {
            for (uint16_t variant : lockVariants(mask))
                xcb_ungrab_key(connection, code, root, variant);
        }
        xcb_flush(connection);
    }

    // Whether another grab than `id` holds one of `codes` with `mask`.
    bool heldElsewhere(quint32 id, const QList<xcb_keycode_t>& codes, uint16_t mask) const
    {
        for (auto it = grabs.cbegin(); it != grabs.cend(); ++it) {
            if (it.key() == id || it->mask != mask)
                continue;
            for (xcb_keycode_t code : codes) {
                if (it->keycodes.contains(code))
                    return true;
            }
        }
        return false;
    }

    // The grab that a key press with this key and modifier state matches.
    std::optional<quint32> grabFor(xcb_keycode_t code, uint16_t state) const
    {
        const uint16_t mask = state & 0xff & ~(XCB_MOD_MASK_LOCK | numLockMask);
        for (auto it = grabs.cbegin(); it != grabs.cend(); ++it) {
            if (it->mask == mask && it->keycodes.contains(code))
                return it.key();
        }
        return std::nullopt;
    }
};

XcbKeyGrabber::XcbKeyGrabber(QObject* parent)
    : GlobalKeyGrabber(parent), m_state(std::make_unique<State>())
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        qCDebug(lcKeyGrabber) << "Not an X11 session; no system-wide hot keys";
        return;
    }
    attach(XConnection::shared());
}

XcbKeyGrabber::XcbKeyGrabber(XConnection* connection, QObject* parent)
    : GlobalKeyGrabber(parent), m_state(std::make_unique<State>())
{
    attach(connection);
}

XcbKeyGrabber::~XcbKeyGrabber() = default;

void XcbKeyGrabber::attach(XConnection* connection)
{
    if (!connection || !connection->isConnected()) {
        qCInfo(lcKeyGrabber) << "No X server to grab keys on; no system-wide hot keys";
        return;
    }
    m_state->x = connection;
    m_state->connection = connection->connection();
    m_state->root = connection->root();
    m_state->symbols = xcb_key_symbols_alloc(m_state->connection);
    m_state->readNumLockMask();
    // Key events of a grab go to the grabbing client, and every client hears of mapping changes.
    m_state->events = connection->watchAllEvents(
        [this](const xcb_generic_event_t* event) { handleEvent(event); });
}

bool XcbKeyGrabber::isAvailable() const
{
    return m_state->usable();
}

GlobalKeyGrabber::GrabResult XcbKeyGrabber::grab(quint32 id, int keysym, int modifiers)
{
    if (!m_state->usable())
        return GrabResult::unavailable;
    ungrab(id);
    const QList<xcb_keycode_t> codes = m_state->keycodes(keysym);
    if (codes.isEmpty()) {
        qCInfo(lcKeyGrabber) << "No key makes keysym" << Qt::hex << keysym;
        return GrabResult::refused;
    }
    const uint16_t mask = xModifiers(modifiers);
    if (m_state->heldElsewhere(id, codes, mask))
        return GrabResult::taken;
    const GrabResult result = m_state->grabKeys(codes, mask);
    if (result == GrabResult::grabbed)
        m_state->grabs.insert(id, State::Grab{keysym, mask, codes});
    return result;
}

void XcbKeyGrabber::ungrab(quint32 id)
{
    const auto it = m_state->grabs.constFind(id);
    if (it == m_state->grabs.cend())
        return;
    if (m_state->usable())
        m_state->ungrabKeys(it->keycodes, it->mask);
    m_state->grabs.erase(it);
}

void XcbKeyGrabber::handleEvent(const xcb_generic_event_t* event)
{
    State& state = *m_state;
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (!state.takePress(press->detail, press->time))
            break;
        if (const auto id = state.grabFor(press->detail, press->state))
            Q_EMIT pressed(*id);
        break;
    }
    case XCB_KEY_RELEASE: {
        const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
        state.takeRelease(release->detail, release->time);
        break;
    }
    case XCB_MAPPING_NOTIFY: {
        auto mapping = *reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping.request == XCB_MAPPING_POINTER)
            break;
        xcb_refresh_keyboard_mapping(state.symbols, &mapping);
        regrabAll();
        break;
    }
    default:
        break;
    }
}

void XcbKeyGrabber::regrabAll()
{
    State& state = *m_state;
    // Release everything first, with the lock variants of before, so that a key that moved to
    // another combination's place can be taken by it.
    for (const State::Grab& grab : std::as_const(state.grabs)) {
        for (xcb_keycode_t code : grab.keycodes)
            xcb_ungrab_key(state.connection, code, state.root, XCB_MOD_MASK_ANY);
    }
    for (State::Grab& grab : state.grabs)
        grab.keycodes.clear();
    state.readNumLockMask();
    for (auto it = state.grabs.begin(); it != state.grabs.end(); ++it) {
        const QList<xcb_keycode_t> codes = state.keycodes(it->keysym);
        if (codes.isEmpty() || state.heldElsewhere(it.key(), codes, it->mask)
            || state.grabKeys(codes, it->mask) != GrabResult::grabbed) {
            qCInfo(lcKeyGrabber) << "A hot key stays off after the keyboard mapping changed";
            continue;
        }
        it->keycodes = codes;
    }
}

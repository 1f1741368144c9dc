#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <sys/types.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

// Pelorin's own connection to the X server, shared by every Linux part that reads or drives
// windows (running apps, titles, minimized windows, previews, desktops).
//
// One xcb connection of its own (not Qt's), read on the main thread: a socket notifier takes new
// events as they arrive, and whenever the main loop is about to sleep or wakes, the connection is
// flushed and the events that synchronous round trips queued are taken too. Everything here is
// main-thread only.
//
// Property changes are the way Pelorin learns about windows. `watchProperties` selects
// PropertyNotify (and StructureNotify) on a window and hands the subscriber the atoms that
// changed; events are gathered for 10 ms first, so a burst (a title that changes many times a
// second, a window manager rewriting several root properties at once) reaches each subscriber as
// one call per window. `watchEvents` gives raw events of a window without delay, for the few
// needs that are not property changes (configure, damage…).
//
// Reads are synchronous round trips to the local server; batch forms pipeline their requests.
class XConnection final : public QObject {
    Q_OBJECT
public:
    // A subscription; destroying it unsubscribes. It may outlive the connection.
    class Subscription {
    public:
        virtual ~Subscription() = default;
    };
    using Handle = std::unique_ptr<Subscription>;

    // The atoms of one window that changed during a batch, each once.
    using PropertyHandler = std::function<void(const QSet<xcb_atom_t>& atoms)>;
    // A raw event of one window; the event is only valid during the call.
    using EventHandler = std::function<void(const xcb_generic_event_t* event)>;

    // The window's length in a coalescing batch.
    static constexpr double batchSeconds = 0.010;

    // The process-wide connection to $DISPLAY, opened on first use with the system clock and owned
    // by the application object. Null without a QCoreApplication, without a display, or when the
    // server can't be reached (callers then report their feature as unavailable).
    static XConnection* shared();

    // A connection of its own to `display` (empty: $DISPLAY); null when it can't be opened. For
    // tests and benchmarks; the application uses `shared()`.
    static std::unique_ptr<XConnection> open(const QByteArray& display, Clock& clock);

    ~XConnection() override;

    xcb_connection_t* connection() const { return m_connection; }
    // The EWMH helper, with its atoms interned (the _NET_* names are fields of it).
    xcb_ewmh_connection_t* ewmh() { return &m_ewmh; }
    int screenNumber() const { return m_screenNumber; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_root; }
    // False once the server went away; every read then gives nothing.
    bool isConnected() const;

    // The atom of `name`, interned on first use and cached (also a failure, as XCB_ATOM_NONE).
    xcb_atom_t atom(const QByteArray& name);
    // Interns several names with one round trip; later `atom` calls are then served from cache.
    void prefetchAtoms(const QList<QByteArray>& names);
    // The name of an atom (cached); empty when unknown.
    QByteArray atomName(xcb_atom_t atom);

    // Property-change subscription for `window` (the root window included): selects PropertyNotify
    // on it. The handler runs on the main thread after the batch that saw a change of one of
    // `atoms` on that window, with the changed atoms among them; an empty `atoms` means every
    // property. A subscriber drops its subscription when the window goes away (for client
    // windows: when it leaves _NET_CLIENT_LIST).
    [[nodiscard]] Handle watchProperties(xcb_window_t window, const QSet<xcb_atom_t>& atoms,
                                         PropertyHandler handler);
    // Raw events about `window` (PropertyNotify, ConfigureNotify, Map/Unmap/DestroyNotify,
    // ClientMessage…), delivered as they are read, without batching. `mask` (XCB_EVENT_MASK_…) is
    // added to what is selected on the window: the selection is the union over all subscriptions
    // and shrinks again as they go.
    [[nodiscard]] Handle watchEvents(xcb_window_t window, uint32_t mask, EventHandler handler);
    // Every event read on the connection (after the per-window dispatch), e.g. for extension
    // events that name no window in the usual place.
    [[nodiscard]] Handle watchAllEvents(EventHandler handler);

    // A property's raw value.
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        uint8_t format = 0; // 8, 16 or 32
        QByteArray value;
    };
    // Several properties with their requests pipelined (one wait for all), in the order asked;
    // nothing for a property that is missing or a window that is gone.
    QList<std::optional<Property>>
    properties(const QList<std::pair<xcb_window_t, xcb_atom_t>>& requests);
    // Text of any string type (see `textProperty`) from a property read.
    std::optional<QString> text(const std::optional<Property>& property);
    // The values of a 32-bit property read.
    static std::optional<QList<uint32_t>> values32(const std::optional<Property>& property);

    // A property of text, of any string type: UTF8_STRING as UTF-8, STRING, C_STRING and
    // COMPOUND_TEXT as Latin-1 (xdotool writes _NET_WM_NAME as STRING). Nothing when the property
    // is missing, not 8-bit, or the window is gone. A value stops at its first NUL.
    std::optional<QString> textProperty(xcb_window_t window, xcb_atom_t property);
    // A window's title: _NET_WM_NAME, else WM_NAME, each of any string type.
    std::optional<QString> windowName(xcb_window_t window);
    // Titles of several windows with their requests pipelined; same order as `windows`.
    QList<std::optional<QString>> windowNames(const QList<xcb_window_t>& windows);
    // The two strings of WM_CLASS: instance and class. Nothing when missing.
    std::optional<std::pair<QString, QString>> wmClass(xcb_window_t window);
    // A 32-bit property of any type (CARDINAL, WINDOW, ATOM…) as its values; nothing when missing
    // or of another format.
    std::optional<QList<uint32_t>> values32(xcb_window_t window, xcb_atom_t property);

    // The process id of the client that created `window`, as the X-Resource extension reports it
    // (the server's own view of a local client, not the client's _NET_WM_PID claim). Nothing for
    // remote clients or without the extension. The server answers for the client that owns the
    // id's range, so a window that is gone may still name its (living) creator: check that the
    // window exists when that matters.
    std::optional<pid_t> clientPid(xcb_window_t window);
    // The same for several windows, in their order, in one round trip.
    QList<std::optional<pid_t>> clientPids(const QList<xcb_window_t>& windows);

    // Sends an EWMH/ICCCM client message about `window` to the root window (substructure
    // redirect and notify), as pagers do.
    void sendRootMessage(xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data);
    // Sends what is buffered now (reads and the main loop do this too).
    void flush();

    // Takes what the socket has (also what round trips queued) and dispatches it; the main loop
    // calls this, a test may call it to avoid waiting for the next loop iteration.
    void processEvents();

Q_SIGNALS:
    // A window with StructureNotify selected (through `watchEvents`) was destroyed; its
    // subscriptions stay but will hear nothing more.
    void windowDestroyed(xcb_window_t window);
    // The server closed the connection (it went away or rejected us).
    void disconnected();

private:
    struct PropertyWatch;
    struct EventWatch;
    struct WindowEntry;
    class Token;
    friend class Token;

    XConnection(xcb_connection_t* connection, int screenNumber, Clock& clock);

    // Takes the events xcb has already read, without reading the socket.
    void processQueued();
    void drain(xcb_generic_event_t* (*next)(xcb_connection_t*));
    void dispatch(xcb_generic_event_t* event);
    void flushBatch();
    void updateMask(xcb_window_t window);
    void unsubscribe(quint64 serial);
    void checkError();
    static std::optional<QString> decodeText(xcb_get_property_reply_t* reply, xcb_atom_t utf8);

    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
    int m_screenNumber = 0;
    xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    Clock& m_clock;
    QSocketNotifier* m_notifier = nullptr;
    bool m_dispatching = false;
    bool m_lost = false;

    QHash<QByteArray, xcb_atom_t> m_atoms;
    QHash<xcb_atom_t, QByteArray> m_atomNames;

    quint64 m_nextSerial = 1;
    QHash<xcb_window_t, std::shared_ptr<WindowEntry>> m_windows;
    QHash<quint64, xcb_window_t> m_serialWindow;
    QHash<quint64, EventHandler> m_allEvents;

    // The batch being gathered: changed atoms per window, in order of first change.
    QList<xcb_window_t> m_batchOrder;
    QHash<xcb_window_t, QSet<xcb_atom_t>> m_batch;
    Clock::Handle m_batchTimer;

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

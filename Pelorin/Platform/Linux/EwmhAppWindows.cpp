/*
 * Answers questions about an app's windows from the records of one shared window list, matching
 * windows to the app by process and bundle ID. The queries keep nothing between calls. Observers
 * hang on the list's signals: each compares the focused and main windows with the pair it last
 * saw, and stays connected for as long as the caller keeps the returned handle.
 */
#include "Pelorin/Platform/Linux/EwmhAppWindows.h"

#include "Pelorin/Platform/Linux/EwmhWindowList.h"

#include <QList>

#include <memory>

namespace {

// The desktop number by which EWMH marks a window shown on all desktops.
constexpr uint32_t allDesktops = 0xFFFFFFFF;

} // namespace

// Connections to the window list, cut when the handle goes. A handler may destroy its own handle:
// Qt keeps a running slot alive, and each slot holds its state. A slot that calls the handler
// more than once checks `live` before each call.
class EwmhAppWindows::Watch final : public AppWindows::Observer {
public:
    // The flag is shared with the observer's state, so a slot still running after its handler
    // destroyed this object can read it and stop.
    ~Watch() override
    {
        *live = false;
        for (const QMetaObject::Connection& connection : std::as_const(connections))
            QObject::disconnect(connection);
    }
    QList<QMetaObject::Connection> connections;
    std::shared_ptr<bool> live = std::make_shared<bool>(true);
};

EwmhAppWindows::EwmhAppWindows(EwmhWindowList& list) : m_list(list) {}

EwmhAppWindows::~EwmhAppWindows() = default;

std::optional<QList<AppWindows::Window>> EwmhAppWindows::windows(const RunningApps::App& app)
{
    // No windows at all gives nullopt, while an app whose windows are all out of the ordinary
    // gives an empty list.
    const QList<xcb_window_t> windows = m_list.windows(app.pid, app.bundleID);
    if (windows.isEmpty())
        return std::nullopt;
    QList<Window> result;
    for (xcb_window_t window : windows) {
        // The record is used without a null check here and in the other loops over an app's
        // windows, so the list must hold a record for each window it returns.
        const EwmhWindowList::Client* client = m_list.client(window);
        if (!client->isOrdinary)
            continue;
        Window entry;
        entry.ref = window;
        entry.title = client->title;
        entry.isMinimized = client->isMinimized;
        result.append(entry);
    }
    return result;
}

std::optional<AppWindows::WindowRef> EwmhAppWindows::focusedWindow(const RunningApps::App& app)
{
    const QList<xcb_window_t> windows = m_list.windows(app.pid, app.bundleID);
    // The active window wins even if it isn't ordinary; the filters below apply only to the
    // fallback.
    if (const std::optional<xcb_window_t> active = m_list.activeWindow();
        active && windows.contains(*active))
        return *active;
    std::optional<xcb_window_t> last;
    quint64 lastActivated = 0;
    for (xcb_window_t window : windows) {
        const EwmhWindowList::Client* client = m_list.client(window);
        // The comparison is strict and starts from 0, so a window stamped 0 is never chosen and a
        // tie keeps the earlier one. Stamps of 0, 7 and 4 pick the second window.
        if (client->isOrdinary && !client->isMinimized && client->lastActivated > lastActivated) {
            last = window;
            lastActivated = client->lastActivated;
        }
    }
    return last;
}

std::optional<AppWindows::WindowRef> EwmhAppWindows::mainWindow(const RunningApps::App& app)
{
    const QList<xcb_window_t> windows = m_list.windows(app.pid, app.bundleID);
    const QList<xcb_window_t>& stacking = m_list.stacking();
    // Read from the end, because EWMH stacking order runs from bottom to top: the first match is
    // the app's uppermost ordinary window that isn't minimized.
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        const EwmhWindowList::Client* client = m_list.client(*it);
        if (windows.contains(*it) && client->isOrdinary && !client->isMinimized)
            return *it;
    }
    return std::nullopt;
}

std::optional<QString> EwmhAppWindows::title(WindowRef window)
{
    const EwmhWindowList::Client* client = m_list.client(xcb_window_t(window));
    // An unknown window and a known one without a title both give nullopt.
    return client ? client->title : std::nullopt;
}

AppWindows::Handle EwmhAppWindows::observe(const RunningApps::App& app,
                                           std::function<void(Notice)> handler)
{
    if (!m_list.connection())
        return nullptr;
    struct State {
        RunningApps::App app;
        std::function<void(Notice)> handler;
        std::optional<WindowRef> focused;
        std::optional<WindowRef> main;
        std::shared_ptr<bool> live;
    };
    auto watch = std::make_unique<Watch>();
    // Starting from the present windows means that only later changes are told.
    auto state = std::make_shared<State>(
        State{app, std::move(handler), focusedWindow(app), mainWindow(app), watch->live});
    // The focused and main windows, compared with what was last heard.
    const auto recheck = [this, state] {
        const std::optional<WindowRef> focused = focusedWindow(state->app);
        const std::optional<WindowRef> main = mainWindow(state->app);
        const bool focusChanged = focused != state->focused;
        const bool mainChanged = main != state->main;
        // Both values are stored before the handler runs, so a recheck set off from inside it
        // compares with the new ones.
        state->focused = focused;
        state->main = main;
        const std::function<void(Notice)> handler = state->handler;
        if (!*state->live)
            return;
        // At most one notice goes out per recheck, and focus comes first. If focus and main both
        // move from A to B, only focusedWindowChanged is sent, and the change of main isn't told
        // later.
        if (focusChanged)
            handler(Notice::focusedWindowChanged);
        else if (mainChanged)
            handler(Notice::mainWindowChanged);
    };
    // The slots also use this object, so the handle must be gone before it is.
    watch->connections.append(
        QObject::connect(&m_list, &EwmhWindowList::activeWindowChanged, &m_list, recheck));
    watch->connections.append(
        QObject::connect(&m_list, &EwmhWindowList::clientsChanged, &m_list, recheck));
    watch->connections.append(QObject::connect(
        &m_list, &EwmhWindowList::minimizedChanged, &m_list,
        [this, state, recheck](xcb_window_t window) {
            const EwmhWindowList::Client* client = m_list.client(window);
            if (!client || client->pid != state->app.pid || client->bundleID != state->app.bundleID)
                return;
            const std::function<void(Notice)> handler = state->handler;
            // The minimize notice goes out before any change of focus it caused. If the handler
            // drops the handle here, the recheck finds `live` false and stays silent.
            handler(client->isMinimized ? Notice::windowMinimized : Notice::windowDeminimized);
            recheck();
        }));
    return watch;
}

AppWindows::Handle EwmhAppWindows::observeTitle(WindowRef window, std::function<void()> handler)
{
    if (!m_list.client(xcb_window_t(window)))
        return nullptr;
    auto watch = std::make_unique<Watch>();
    watch->connections.append(
        QObject::connect(&m_list, &EwmhWindowList::titleChanged, &m_list,
                         [window, handler = std::move(handler)](xcb_window_t changed) {
                             if (changed == window) {
                                 const std::function<void()> call = handler;
                                 call();
                             }
                         }));
    return watch;
}

void EwmhAppWindows::restore(WindowRef window)
{
    const EwmhWindowList::Client* client = m_list.client(xcb_window_t(window));
    if (!client)
        return;
    // Mapping is how an X client brings a minimized window back, so it comes before activation.
    if (client->isMinimized)
        m_list.map(xcb_window_t(window));
    m_list.activate(xcb_window_t(window));
}

bool EwmhAppWindows::hasVisibleWindow(const QList<RunningApps::App>& apps)
{
    const std::optional<uint32_t> current = m_list.currentDesktop();
    QList<xcb_window_t> candidates;
    for (const RunningApps::App& app : apps) {
        for (xcb_window_t window : m_list.windows(app.pid, app.bundleID)) {
            const EwmhWindowList::Client* client = m_list.client(window);
            if (!client->isOrdinary || client->isMinimized)
                continue;
            // A window is ruled out only when both desktops are known and differ. With desktop 1
            // current, a window on 0 is skipped, while one on 1, on all desktops or on an unknown
            // desktop stays.
            if (client->desktop && current && *client->desktop != allDesktops
                && *client->desktop != *current)
                continue;
            candidates.append(window);
        }
    }
    if (candidates.isEmpty())
        return false;
    // The candidates of all the apps are checked in one call, and a single viewable one is enough.
    return m_list.viewable(candidates).contains(true);
}

/*
 * Keeps window state per process id and passes changes on to watches. `observe` and `observeTitle`
 * file a `Watch` under a serial number and return a `Token`, whose destruction removes it.
 * `focus`, `setMinimized` and `retitle` store the new state first and then call the handlers, so a
 * handler that reads back sees the change.
 */
#include "FakeAppWindows.h"

// One record for both kinds of watch: `isTitle` tells whether `window` and `onTitle` are in use,
// or `pid` and `onNotice`.
struct FakeAppWindows::Watch {
    bool isTitle = false;
    qint32 pid = 0;
    WindowRef window = 0;
    std::function<void(Notice)> onNotice;
    std::function<void()> onTitle;
};

class FakeAppWindows::Token final : public AppWindows::Observer {
public:
    Token(FakeAppWindows* owner, quint64 serial)
        : m_alive(owner->m_alive), m_owner(owner), m_serial(serial)
    {
    }
    ~Token() override
    {
        // A handle may outlive the fake; the shared flag then stops it from reaching through a
        // dangling `m_owner`.
        if (const std::shared_ptr<bool> alive = m_alive.lock(); alive && *alive)
            m_owner->m_watches.erase(m_serial);
    }

private:
    std::weak_ptr<bool> m_alive;
    FakeAppWindows* m_owner;
    quint64 m_serial;
};

FakeAppWindows::FakeAppWindows() = default;

// Cleared before the members go, because a handler stored in `m_watches` may itself own a token,
// which must not erase from a map being destroyed.
FakeAppWindows::~FakeAppWindows()
{
    *m_alive = false;
}

bool FakeAppWindows::requestTrust()
{
    if (m_grants)
        m_trusted = true;
    return m_trusted;
}

std::optional<QList<AppWindows::Window>> FakeAppWindows::windows(const RunningApps::App& app)
{
    const qint32 pid = app.pid;
    // Counts refused reads too.
    ++m_windowReads;
    if (!m_trusted)
        return std::nullopt;
    // An app never set up has an empty list, while one marked by `setUnanswered` gives none, the
    // same answer as without trust.
    return m_windows.value(pid, QList<Window>());
}

std::optional<AppWindows::WindowRef> FakeAppWindows::focusedWindow(const RunningApps::App& app)
{
    return m_trusted ? m_focused.value(app.pid) : std::nullopt;
}

std::optional<AppWindows::WindowRef> FakeAppWindows::mainWindow(const RunningApps::App& app)
{
    return m_trusted ? m_main.value(app.pid) : std::nullopt;
}

std::optional<QString> FakeAppWindows::title(WindowRef window)
{
    const Window* found = m_trusted ? find(window) : nullptr;
    return found ? found->title : std::nullopt;
}

AppWindows::Handle FakeAppWindows::observe(const RunningApps::App& app,
                                           std::function<void(Notice)> handler)
{
    const qint32 pid = app.pid;
    if (m_unobservable.contains(pid))
        return nullptr;
    auto watch = std::make_shared<Watch>();
    watch->pid = pid;
    watch->onNotice = std::move(handler);
    // Serials are never reused, so a token can't remove another's watch, and the ordered map calls
    // handlers in the order they were registered.
    const quint64 serial = m_nextSerial++;
    m_watches.emplace(serial, watch);
    return std::make_unique<Token>(this, serial);
}

AppWindows::Handle FakeAppWindows::observeTitle(WindowRef window, std::function<void()> handler)
{
    auto watch = std::make_shared<Watch>();
    watch->isTitle = true;
    watch->window = window;
    watch->onTitle = std::move(handler);
    const quint64 serial = m_nextSerial++;
    m_watches.emplace(serial, watch);
    return std::make_unique<Token>(this, serial);
}

bool FakeAppWindows::hasVisibleWindow(const QList<RunningApps::App>& apps)
{
    for (const RunningApps::App& app : apps) {
        // Visibility is a set of its own: neither the windows given by `setWindows` nor trust
        // affects it.
        if (m_visible.contains(app.pid))
            return true;
    }
    return false;
}

void FakeAppWindows::setVisible(qint32 pid, bool visible)
{
    if (visible)
        m_visible.insert(pid);
    else
        m_visible.remove(pid);
}

// The pointer leads into `m_windows` and is good only until that changes. Apps that give no answer
// are skipped, and `owner` is written only on a match.
AppWindows::Window* FakeAppWindows::find(WindowRef ref, qint32* owner)
{
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (!it.value())
            continue;
        for (Window& window : *it.value()) {
            if (window.ref == ref) {
                if (owner)
                    *owner = it.key();
                return &window;
            }
        }
    }
    return nullptr;
}

void FakeAppWindows::notify(qint32 pid, Notice notice)
{
    // A copy: a handler may drop watches, its own included.
    const auto watches = m_watches;
    // The copy shares ownership, so a watch dropped by its own handler lives until that call
    // returns. The `count` check skips those dropped earlier in the round, and watches added
    // during it wait for the next notice.
    for (const auto& [serial, watch] : watches) {
        if (!watch->isTitle && watch->pid == pid && m_watches.count(serial))
            watch->onNotice(notice);
    }
}

void FakeAppWindows::focus(qint32 pid, std::optional<WindowRef> window)
{
    m_focused[pid] = window;
    notify(pid, Notice::focusedWindowChanged);
}

void FakeAppWindows::retitle(WindowRef window, const std::optional<QString>& title)
{
    // Title watchers are called even when no such window is listed.
    if (Window* found = find(window))
        found->title = title;
    const auto watches = m_watches;
    for (const auto& [serial, watch] : watches) {
        if (watch->isTitle && watch->window == window && m_watches.count(serial))
            watch->onTitle();
    }
}

void FakeAppWindows::setMinimized(WindowRef window, bool minimized)
{
    qint32 owner = 0;
    Window* found = find(window, &owner);
    if (!found)
        return;
    found->isMinimized = minimized;
    notify(owner, minimized ? Notice::windowMinimized : Notice::windowDeminimized);
}

int FakeAppWindows::observerCount(qint32 pid) const
{
    int count = 0;
    for (const auto& [serial, watch] : m_watches)
        count += !watch->isTitle && watch->pid == pid;
    return count;
}

int FakeAppWindows::titleWatchCount(WindowRef window) const
{
    int count = 0;
    for (const auto& [serial, watch] : m_watches)
        count += watch->isTitle && watch->window == window;
    return count;
}

AppWindows::Window makeWindow(AppWindows::WindowRef ref, const std::optional<QString>& title,
                              bool minimized)
{
    AppWindows::Window window;
    window.ref = ref;
    window.title = title;
    window.isMinimized = minimized;
    return window;
}

/*
 * Turns the window list's clients into apps, one for each pair of process id and bundle id, and
 * keeps the last result in m_apps and m_front. A signal of the list leads to a fresh computation,
 * and the difference from the kept state decides which signals go out. Requests look up the app's
 * windows by that pair and pass on to the list, leaving the kept state alone until the list
 * reports a change. Force-terminating signals the process directly instead, after a chain of
 * checks whose order matters.
 */
#include "Pelorin/Platform/Linux/EwmhRunningApps.h"

#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/ProcessFacts.h"
#include "Pelorin/Platform/Log.h"

#include <QHash>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

PELORIN_LOGGING_CATEGORY(lcRunningApps, "RunningApps")

namespace {

// Through the system calls themselves: the C library's wrappers of Debian 12 can't be linked
// from C++ (their header declares them without C linkage).
int openProcess(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

int signalProcess(int process, int signal)
{
    return int(::syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0));
}

} // namespace

EwmhRunningApps::EwmhRunningApps(EwmhWindowList& list, QObject* parent)
    : RunningApps(parent), m_list(list)
{
    m_apps = compute();
    m_front = frontKey();
    connect(&m_list, &EwmhWindowList::clientsChanged, this, &EwmhRunningApps::update);
    connect(&m_list, &EwmhWindowList::appsChanged, this, &EwmhRunningApps::update);
    connect(&m_list, &EwmhWindowList::activeWindowChanged, this, &EwmhRunningApps::updateFront);
}

EwmhRunningApps::~EwmhRunningApps() = default;

qint32 EwmhRunningApps::currentProcess() const
{
    return m_list.ownPid();
}

QList<RunningApps::App> EwmhRunningApps::compute() const
{
    // `places` maps a key to an index in `apps`, not a pointer, since appending may move the
    // elements. Windows of pid 500 with ids a, b, a give two apps: the third window finds place 0
    // again.
    QList<App> apps;
    QHash<Key, qsizetype> places;
    for (xcb_window_t window : m_list.order()) {
        const EwmhWindowList::Client* client = m_list.client(window);
        const Key key{client->pid, client->bundleID};
        auto place = places.constFind(key);
        if (place == places.constEnd()) {
            App app;
            app.pid = client->pid;
            app.bundleID = client->bundleID;
            app.localizedName = client->appName;
            app.launchDate = m_list.launchDate(client->pid);
            app.activationPolicy = ActivationPolicy::accessory;
            place = places.insert(key, apps.size());
            apps.append(app);
        }
        if (client->isOrdinary)
            apps[*place].activationPolicy = ActivationPolicy::regular;
    }
    return apps;
}

void EwmhRunningApps::update()
{
    const QList<App> before = m_apps;
    // Replaced before any signal, so a listener asking for the running apps gets the new list. The
    // bundle id is part of the key: a process whose id changes is reported as one app terminated
    // and another launched.
    m_apps = compute();
    const auto keyOf = [](const App& app) { return Key{app.pid, app.bundleID}; };
    QSet<Key> beforeKeys;
    for (const App& app : before)
        beforeKeys.insert(keyOf(app));
    QSet<Key> afterKeys;
    for (const App& app : std::as_const(m_apps))
        afterKeys.insert(keyOf(app));

    for (const App& app : before) {
        if (!afterKeys.contains(keyOf(app)))
            Q_EMIT terminated(app);
    }
    for (const App& app : std::as_const(m_apps)) {
        if (!beforeKeys.contains(keyOf(app)))
            Q_EMIT launched(app);
    }
    // Reached with the same keys on both sides. The lists are compared in order, so a mere
    // reordering counts too.
    if (beforeKeys == afterKeys && before != m_apps)
        Q_EMIT changed();
    // Last, so that an app which appears and takes the front in one step is announced as launched
    // before it is activated.
    updateFront();
}

std::optional<EwmhRunningApps::Key> EwmhRunningApps::frontKey() const
{
    const std::optional<xcb_window_t> active = m_list.activeWindow();
    if (!active)
        return std::nullopt;
    const EwmhWindowList::Client* client = m_list.client(*active);
    return Key{client->pid, client->bundleID};
}

void EwmhRunningApps::updateFront()
{
    const std::optional<Key> key = frontKey();
    // Keys are compared, not windows: moving between two windows of one app emits nothing.
    if (key == m_front)
        return;
    m_front = key;
    if (const std::optional<App> app = frontmostApplication())
        Q_EMIT activated(*app);
    else if (!m_front)
        Q_EMIT frontCleared();
}

std::optional<RunningApps::App> EwmhRunningApps::frontmostApplication() const
{
    if (!m_front)
        return std::nullopt;
    return application(m_front->first, m_front->second);
}

void EwmhRunningApps::hide(const App& app)
{
    for (xcb_window_t window : m_list.windows(app.pid, app.bundleID)) {
        if (!m_list.client(window)->isMinimized)
            m_list.iconify(window);
    }
}

void EwmhRunningApps::unhide(const App& app)
{
    const QList<xcb_window_t> windows = m_list.windows(app.pid, app.bundleID);
    for (xcb_window_t window : windows) {
        if (m_list.client(window)->isMinimized) {
            m_list.map(window);
            m_list.activate(window);
        }
    }
}

void EwmhRunningApps::activate(const App& app, bool allWindows)
{
    const QList<xcb_window_t> windows = m_list.windows(app.pid, app.bundleID);
    if (windows.isEmpty())
        return;
    // The window the app had in front last, else its top-most one.
    xcb_window_t last = XCB_WINDOW_NONE;
    quint64 lastActivated = 0;
    for (xcb_window_t window : m_list.stacking()) {
        const EwmhWindowList::Client* client = m_list.client(window);
        if (!windows.contains(window) || !client->isOrdinary)
            continue;
        // Stacking runs bottom to top, so `>=` hands a tie to the upper window. Marks 0, 0 choose
        // the second; marks 5, 2, 0 keep the first. The choice must be finished before the calls
        // below, as activating a window changes its mark.
        if (last == XCB_WINDOW_NONE || client->lastActivated >= lastActivated) {
            last = window;
            lastActivated = client->lastActivated;
        }
    }
    // No ordinary window in the stacking order: take the last of the app's windows in client list
    // order.
    if (last == XCB_WINDOW_NONE)
        last = windows.last();
    if (allWindows) {
        // Bottom to top, so that they keep their order above every other app's.
        for (xcb_window_t window : m_list.stacking()) {
            if (window != last && windows.contains(window) && m_list.client(window)->isOrdinary)
                m_list.activate(window);
        }
    }
    m_list.activate(last);
}

void EwmhRunningApps::terminate(const App& app)
{
    for (xcb_window_t window : m_list.windows(app.pid, app.bundleID))
        m_list.close(window);
}

void EwmhRunningApps::forceTerminate(const App& app)
{
    // Clients whose process is unknown carry a negative made-up pid, and kill() takes 0 and
    // negative numbers as groups of processes; 1 is the init process.
    if (app.pid <= 1 || app.pid == m_list.ownPid() || !m_list.connection())
        return;
    // _NET_WM_PID is only the client's claim: the server must confirm that this very process
    // owns one of the app's windows, and that window must still exist.
    bool confirmed = false;
    for (xcb_window_t window : m_list.windows(app.pid, app.bundleID)) {
        const EwmhWindowList::Client* client = m_list.client(window);
        if (!client->pidFromServer)
            continue;
        if (m_list.connection()->clientPid(window) == pid_t(app.pid) && m_list.exists(window)) {
            confirmed = true;
            break;
        }
    }
    if (!confirmed) {
        qCInfo(lcRunningApps) << "Not ending" << app.pid
                              << ": the X server doesn't confirm it owns the app's windows";
        return;
    }
    // A handle on the process itself: once it is held, the signal reaches this process or none,
    // never a later one that was given the same pid.
    const int process = openProcess(app.pid);
    // ENOSYS means the kernel has no such call: go on without a handle. Other errors, such as
    // ESRCH for a process already gone, end here.
    if (process < 0 && errno != ENOSYS) {
        qCInfo(lcRunningApps) << "Not ending" << app.pid << ":" << strerror(errno);
        return;
    }
    const auto release = qScopeGuard([process] {
        if (process >= 0)
            ::close(process);
    });
    // The process must be the one that was running when its windows were first seen.
    const std::optional<quint64> seen = m_list.startTicks(app.pid);
    // Compared after the handle is taken, so a pid reused before that point shows up as different
    // ticks. `seen` is tested by itself because two empty values would compare equal.
    if (!seen || ProcessFacts::startTicks(app.pid) != seen) {
        qCInfo(lcRunningApps) << "Not ending" << app.pid
                              << ": it isn't the process that showed the app's windows";
        return;
    }
    if (ProcessFacts::owner(app.pid) != getuid()) {
        qCInfo(lcRunningApps) << "Not ending" << app.pid << ": it belongs to another user";
        return;
    }
    // Without a handle the plain pid is used, on the strength of the start time just compared.
    const int sent = process >= 0 ? signalProcess(process, SIGKILL) : ::kill(app.pid, SIGKILL);
    if (sent != 0)
        qCInfo(lcRunningApps) << "Couldn't end" << app.pid << ":" << strerror(errno);
}

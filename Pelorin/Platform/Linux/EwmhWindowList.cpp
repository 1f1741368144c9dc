/*
 * Mirrors the window manager's clients in memory, fed by property events on the root window and on
 * each client. Root events re-read the desktop, client list, stacking order and active window, in
 * that order, because the latter two are matched against the clients. Client events re-read the
 * kinds of property that changed and emit signals for a new title, minimized state or app.
 * Property reads are batched: clientRequests() lays out the questions and applyClient() takes the
 * answers in the same sequence. Requests go out to the X server, and the mirror follows when
 * events come back.
 */
#include "Pelorin/Platform/Linux/EwmhWindowList.h"

#include "Pelorin/Platform/Linux/ProcessFacts.h"
#include "Pelorin/Platform/Log.h"

#include <QSysInfo>

#include <unistd.h>

#include <cstdlib>

PELORIN_LOGGING_CATEGORY(lcWindowList, "WindowList")

namespace {

// The ICCCM number for an iconic window, read from WM_STATE and sent with WM_CHANGE_STATE alike.
constexpr uint32_t wmStateIconic = 3;
// EWMH source indication: the request comes from a pager, so the window manager honours it.
constexpr uint32_t pagerSource = 2;
// How long the window manager may report no active window between two windows before it counts.
constexpr int activeGapMs = 150;

} // namespace

EwmhWindowList::EwmhWindowList(XConnection* connection, DesktopEntryIndex& index, QObject* parent)
    : QObject(parent),
      m_x(connection),
      m_index(index),
      m_ownPid(qint32(getpid())),
      m_hostName(QSysInfo::machineHostName())
{
    connect(&m_index, &DesktopEntryIndex::changed, this, &EwmhWindowList::onIndexChanged);
    // Without a connection the atoms stay unset and the list empty; requests and window queries
    // check m_x themselves.
    if (!m_x)
        return;
    m_x->prefetchAtoms({"_NET_CLIENT_LIST",
                        "_NET_CLIENT_LIST_STACKING",
                        "_NET_ACTIVE_WINDOW",
                        "_NET_CURRENT_DESKTOP",
                        "_NET_WM_NAME",
                        "WM_NAME",
                        "WM_CLASS",
                        "_GTK_APPLICATION_ID",
                        "_NET_WM_STATE",
                        "WM_STATE",
                        "_NET_WM_WINDOW_TYPE",
                        "_NET_WM_DESKTOP",
                        "_NET_WM_PID",
                        "WM_CLIENT_MACHINE",
                        "_NET_WM_STATE_HIDDEN",
                        "_NET_WM_STATE_SKIP_TASKBAR",
                        "_NET_WM_WINDOW_TYPE_DESKTOP",
                        "_NET_WM_WINDOW_TYPE_DOCK",
                        "_NET_WM_WINDOW_TYPE_TOOLBAR",
                        "_NET_WM_WINDOW_TYPE_MENU",
                        "_NET_WM_WINDOW_TYPE_SPLASH",
                        "_NET_WM_WINDOW_TYPE_NOTIFICATION"});
    m_clientList = m_x->atom("_NET_CLIENT_LIST");
    m_clientListStacking = m_x->atom("_NET_CLIENT_LIST_STACKING");
    m_activeWindow = m_x->atom("_NET_ACTIVE_WINDOW");
    m_currentDesktopAtom = m_x->atom("_NET_CURRENT_DESKTOP");
    m_netWmName = m_x->atom("_NET_WM_NAME");
    m_wmName = m_x->atom("WM_NAME");
    m_wmClass = m_x->atom("WM_CLASS");
    m_gtkApplicationId = m_x->atom("_GTK_APPLICATION_ID");
    m_netWmState = m_x->atom("_NET_WM_STATE");
    m_wmState = m_x->atom("WM_STATE");
    m_windowType = m_x->atom("_NET_WM_WINDOW_TYPE");
    m_netWmDesktop = m_x->atom("_NET_WM_DESKTOP");
    m_netWmPid = m_x->atom("_NET_WM_PID");
    m_clientMachine = m_x->atom("WM_CLIENT_MACHINE");
    m_stateHidden = m_x->atom("_NET_WM_STATE_HIDDEN");
    m_stateSkipTaskbar = m_x->atom("_NET_WM_STATE_SKIP_TASKBAR");
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",
                             "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                             "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_NOTIFICATION"})
        m_unordinaryTypes.insert(m_x->atom(type));
    // Watched on each client and re-read on change. _NET_WM_PID and WM_CLIENT_MACHINE are missing
    // here because addClients() reads them once, when the client is added.
    m_clientAtoms = {m_netWmName,  m_wmName,  m_wmClass,    m_gtkApplicationId,
                     m_netWmState, m_wmState, m_windowType, m_netWmDesktop};

    m_activeGap.setSingleShot(true);
    m_activeGap.setInterval(activeGapMs);
    // On timeout the property is read again rather than taken as empty, so a window set meanwhile
    // is found even if its event hasn't been handled yet.
    connect(&m_activeGap, &QTimer::timeout, this, [this] { setActive(readActiveProperty()); });
    // Watched before the first reads, so a change during them still arrives as an event. The
    // client list has to be read before the stacking order, which drops windows that aren't
    // clients.
    m_rootWatch = m_x->watchProperties(
        m_x->root(), {m_clientList, m_clientListStacking, m_activeWindow, m_currentDesktopAtom},
        [this](const QSet<xcb_atom_t>& atoms) { onRootProperties(atoms); });
    readCurrentDesktop();
    readClientList();
    readStacking();
    readActiveWindow();
}

EwmhWindowList::~EwmhWindowList() = default;

const EwmhWindowList::Client* EwmhWindowList::client(xcb_window_t window) const
{
    // The pointer leads into m_clients, so don't keep it across anything that adds or removes
    // clients.
    const auto found = m_clients.constFind(window);
    return found == m_clients.constEnd() ? nullptr : &*found;
}

std::optional<xcb_window_t> EwmhWindowList::activeWindow() const
{
    // m_active holds whatever the property said, even a window that isn't a client. Filtering here
    // also hides a destroyed window while onClientDestroyed() still has it in m_active.
    if (m_active == XCB_WINDOW_NONE || !m_clients.contains(m_active))
        return std::nullopt;
    return m_active;
}

std::optional<QDateTime> EwmhWindowList::launchDate(qint32 pid) const
{
    const auto found = m_processes.constFind(pid);
    return found == m_processes.constEnd() ? std::nullopt : found->launchDate;
}

std::optional<quint64> EwmhWindowList::startTicks(qint32 pid) const
{
    // These are the ticks stored when the process was read, not a fresh look:
    // EwmhRunningApps::forceTerminate compares them with the current ones to notice a reused pid.
    const auto found = m_processes.constFind(pid);
    return found == m_processes.constEnd() ? std::nullopt : found->startTicks;
}

QList<xcb_window_t> EwmhWindowList::windows(qint32 pid, const QString& bundleID) const
{
    QList<xcb_window_t> found;
    for (xcb_window_t window : m_order) {
        const Client& client = m_clients[window];
        if (client.pid == pid && client.bundleID == bundleID)
            found.append(window);
    }
    return found;
}

bool EwmhWindowList::exists(xcb_window_t window) const
{
    return existing({window}).value(0);
}

QList<bool> EwmhWindowList::existing(const QList<xcb_window_t>& windows) const
{
    return readAttributes(windows, [](const xcb_get_window_attributes_reply_t*) { return true; });
}

QList<bool> EwmhWindowList::viewable(const QList<xcb_window_t>& windows) const
{
    return readAttributes(windows, [](const xcb_get_window_attributes_reply_t* reply) {
        return reply->map_state == XCB_MAP_STATE_VIEWABLE;
    });
}

QList<bool> EwmhWindowList::readAttributes(
    const QList<xcb_window_t>& windows,
    const std::function<bool(const xcb_get_window_attributes_reply_t*)>& test) const
{
    // All the questions first, then the answers: one round trip however many windows.
    QList<bool> result;
    // One false for each window, so callers can still index the result by the position of their
    // window.
    if (!m_x) {
        result.resize(windows.size());
        return result;
    }
    QList<xcb_get_window_attributes_cookie_t> cookies;
    for (xcb_window_t window : windows)
        cookies.append(xcb_get_window_attributes(m_x->connection(), window));
    for (const xcb_get_window_attributes_cookie_t& cookie : std::as_const(cookies)) {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(m_x->connection(), cookie, nullptr);
        // A window gone meanwhile answers nothing.
        result.append(reply != nullptr && test(reply));
        std::free(reply);
    }
    return result;
}

void EwmhWindowList::activate(xcb_window_t window)
{
    if (!m_x)
        return;
    const auto found = m_clients.find(window);
    // Marked right away, without waiting for the window manager, so a later request can already
    // tell which window came last. If the property then changes to this window, setActive() marks
    // it again with a higher number.
    if (found != m_clients.end())
        found->lastActivated = ++m_activationSerial;
    m_x->sendRootMessage(window, m_activeWindow, {pagerSource, XCB_CURRENT_TIME, m_active, 0, 0});
}

void EwmhWindowList::iconify(xcb_window_t window)
{
    if (m_x)
        m_x->sendRootMessage(window, m_x->atom("WM_CHANGE_STATE"), {wmStateIconic, 0, 0, 0, 0});
}

void EwmhWindowList::map(xcb_window_t window)
{
    if (!m_x)
        return;
    xcb_map_window(m_x->connection(), window);
    m_x->flush();
}

void EwmhWindowList::close(xcb_window_t window)
{
    // Time first, then source: the reverse of _NET_ACTIVE_WINDOW in activate().
    if (m_x)
        m_x->sendRootMessage(window, m_x->atom("_NET_CLOSE_WINDOW"),
                             {XCB_CURRENT_TIME, pagerSource, 0, 0, 0});
}

void EwmhWindowList::onRootProperties(const QSet<xcb_atom_t>& atoms)
{
    // Clients first: a new active window may be a new client.
    if (atoms.contains(m_currentDesktopAtom))
        readCurrentDesktop();
    if (atoms.contains(m_clientList))
        readClientList();
    if (atoms.contains(m_clientListStacking))
        readStacking();
    if (atoms.contains(m_activeWindow) || atoms.contains(m_clientList))
        readActiveWindow();
}

void EwmhWindowList::readCurrentDesktop()
{
    const std::optional<QList<uint32_t>> values = m_x->values32(m_x->root(), m_currentDesktopAtom);
    m_currentDesktop = values && !values->isEmpty() ? std::optional(values->first()) : std::nullopt;
}

void EwmhWindowList::readClientList()
{
    // A missing property reads as an empty list, which drops every client.
    const QList<uint32_t> listed =
        m_x->values32(m_x->root(), m_clientList).value_or(QList<uint32_t>());
    QSet<xcb_window_t> present;
    QList<xcb_window_t> added;
    for (uint32_t window : listed) {
        present.insert(window);
        if (!m_clients.contains(window) && !added.contains(window))
            added.append(window);
    }
    bool changed = false;
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        m_watches.erase(it.key());
        it = m_clients.erase(it);
        changed = true;
    }
    addClients(added);
    changed = changed || !added.isEmpty();

    // Built after addClients(), which leaves out windows that vanished meanwhile. Listed 7, 9, 7
    // with 9 gone gives just 7.
    QList<xcb_window_t> order;
    for (uint32_t window : listed) {
        if (m_clients.contains(window) && !order.contains(window))
            order.append(window);
    }
    // A reordering of the same windows counts, since apps are listed by their first window.
    changed = changed || order != m_order;
    m_order = order;

    // After the additions: when a process closes its one window and opens another in the same
    // update, its entry and the start ticks in it survive.
    forgetGoneProcesses();
    if (changed)
        Q_EMIT clientsChanged();
}

void EwmhWindowList::forgetGoneProcesses()
{
    QSet<qint32> pids;
    for (const Client& client : std::as_const(m_clients))
        pids.insert(client.pid);
    for (auto it = m_processes.begin(); it != m_processes.end();) {
        if (pids.contains(it.key()))
            ++it;
        else
            it = m_processes.erase(it);
    }
}

void EwmhWindowList::onClientDestroyed(xcb_window_t window)
{
    // Both this event and a shorter client list can report the end; whichever comes second finds
    // nothing left. `window` is a copy, so it outlives the handler that is erased below.
    if (!m_clients.remove(window))
        return;
    // Called from this watch's own handler: its handle may go (the connection allows it).
    m_watches.erase(window);
    m_order.removeOne(window);
    m_stacking.removeOne(window);
    forgetGoneProcesses();
    Q_EMIT clientsChanged();
    if (window == m_active) {
        // A new window may get this id and become active: it must count as a change.
        m_active = XCB_WINDOW_NONE;
        Q_EMIT activeWindowChanged();
    }
}

void EwmhWindowList::readStacking()
{
    const QList<uint32_t> listed =
        m_x->values32(m_x->root(), m_clientListStacking).value_or(QList<uint32_t>());
    m_stacking.clear();
    for (uint32_t window : listed) {
        // Bottom to top, as EWMH defines the property; EwmhRunningApps::activate counts on it.
        if (m_clients.contains(window))
            m_stacking.append(window);
    }
}

xcb_window_t EwmhWindowList::readActiveProperty() const
{
    const std::optional<QList<uint32_t>> values = m_x->values32(m_x->root(), m_activeWindow);
    return values && !values->isEmpty() ? values->first() : xcb_window_t(XCB_WINDOW_NONE);
}

void EwmhWindowList::readActiveWindow()
{
    const xcb_window_t active = readActiveProperty();
    // Window managers clear the active window for a moment while the focus passes from one
    // window to the next (openbox does at each activation). Read in that moment, it would say
    // that no app is in front; the gap counts only once it lasts.
    if (active == XCB_WINDOW_NONE && m_active != XCB_WINDOW_NONE) {
        // A running timer isn't restarted, so repeated empty reads can't stretch the wait. Until
        // it ends, m_active keeps naming the previous window.
        if (!m_activeGap.isActive())
            m_activeGap.start();
        return;
    }
    setActive(active);
}

void EwmhWindowList::setActive(xcb_window_t active)
{
    // Stopped before the comparison, so the wait also ends when the same window comes back. Window
    // 5, none, then 5 again after 40 ms leaves m_active as it was and emits nothing.
    m_activeGap.stop();
    if (active == m_active)
        return;
    m_active = active;
    const auto found = m_clients.find(active);
    if (found != m_clients.end())
        found->lastActivated = ++m_activationSerial;
    Q_EMIT activeWindowChanged();
}

void EwmhWindowList::addClients(const QList<xcb_window_t>& windows)
{
    if (windows.isEmpty())
        return;
    for (xcb_window_t window : windows) {
        // Watch before reading, so that no change between the two is missed.
        Watches& watches = m_watches[window];
        // The handlers capture the window's id rather than a reference to its Client, which
        // doesn't exist yet and may be gone by the time an event comes.
        watches.properties = m_x->watchProperties(
            window, m_clientAtoms,
            [this, window](const QSet<xcb_atom_t>& atoms) { onClientProperties(window, atoms); });
        watches.structure =
            m_x->watchEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                             [this, window](const xcb_generic_event_t* event) {
                                 // The top bit marks events sent by a client with SendEvent; it is
                                 // masked out to leave the type. The selection brings other
                                 // structure events too, such as moves, which are ignored.
                                 if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY)
                                     onClientDestroyed(window);
                             });
    }
    // Asked after the selection: a window that exists now will report its destruction. Every
    // window is read at once, a round trip for each kind of question rather than for each
    // window, as a desktop may hold hundreds.
    const QList<bool> present = existing(windows);
    QList<xcb_window_t> found;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (present.at(i))
            found.append(windows.at(i));
        else
            m_watches.erase(windows.at(i));
    }
    // Ten questions for each window: pid, machine, then the eight of clientRequests() for all
    // kinds (2 title, 3 state, 2 app, 1 desktop). The answers for the third window thus start at
    // index 20.
    QList<std::pair<xcb_window_t, xcb_atom_t>> requests;
    for (xcb_window_t window : std::as_const(found)) {
        requests << std::pair{window, m_netWmPid} << std::pair{window, m_clientMachine};
        requests << clientRequests(window, m_clientAtoms);
    }
    const QList<std::optional<XConnection::Property>> values = m_x->properties(requests);
    const QList<std::optional<pid_t>> serverPids = m_x->clientPids(found);

    // The mask covers the bits a client picks itself for its ids; the bits outside it are the same
    // for everything that client creates.
    const uint32_t idMask = xcb_get_setup(m_x->connection())->resource_id_mask;
    qsizetype next = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const xcb_window_t window = found.at(i);
        Client client;
        client.window = window;
        const std::optional<XConnection::Property>& claimedPid = values.at(next++);
        const std::optional<XConnection::Property>& claimedMachine = values.at(next++);
        if (const std::optional<pid_t> pid = serverPids.at(i)) {
            client.pid = qint32(*pid);
            client.pidFromServer = true;
        } else {
            const std::optional<QList<uint32_t>> claimed = XConnection::values32(claimedPid);
            const std::optional<QString> machine = m_x->text(claimedMachine);
            // A claimed pid has no meaning here if it comes from another machine. The window's
            // client bits then make a negative number shared by that client's windows: with mask
            // 0x1fffff, windows 0x3a00007 and 0x3a00012 both give -0x3a00000.
            if (claimed && !claimed->isEmpty() && claimed->first() > 0 && machine == m_hostName)
                client.pid = qint32(claimed->first());
            else
                client.pid = -qint32(window & ~idMask & 0x7fffffff);
        }
        if (client.pid > 0) {
            // Fetched before applyClient(), whose resolve() step matches on these facts. Made-up
            // negative pids have no process to look up.
            const Process& facts = process(client.pid);
            client.facts.executable = facts.executable;
            client.facts.launchedDesktopFile = facts.launchedDesktopFile;
        }
        applyClient(client, m_clientAtoms, values, next);
        m_clients.insert(window, client);
    }
}

const EwmhWindowList::Process& EwmhWindowList::process(qint32 pid)
{
    const std::optional<quint64> ticks = ProcessFacts::startTicks(pid);
    auto found = m_processes.find(pid);
    // A pid seen before but now started at another time is another process.
    if (found == m_processes.end() || found->startTicks != ticks) {
        Process process;
        process.startTicks = ticks;
        process.launchDate = ProcessFacts::startTime(pid);
        process.executable = ProcessFacts::executable(pid);
        process.launchedDesktopFile = ProcessFacts::launchedDesktopFile(pid);
        found = m_processes.insert(pid, process);
    }
    // A reference into m_processes: copy what is needed before the next change to the map.
    return *found;
}

void EwmhWindowList::onClientProperties(xcb_window_t window, const QSet<xcb_atom_t>& atoms)
{
    const auto found = m_clients.find(window);
    if (found == m_clients.end())
        return;
    // The client is brought up to date in full before the first signal, so listeners see a
    // consistent state. `found` isn't used after that, as a listener might change the list.
    const int changes = readClient(*found, atoms);
    if (changes & titleChange)
        Q_EMIT titleChanged(window);
    if (changes & minimizedChange)
        Q_EMIT minimizedChanged(window);
    if (changes & appChange)
        Q_EMIT appsChanged();
}

int EwmhWindowList::readClient(Client& client, const QSet<xcb_atom_t>& atoms)
{
    const QList<std::optional<XConnection::Property>> values =
        m_x->properties(clientRequests(client.window, atoms));
    qsizetype next = 0;
    return applyClient(client, atoms, values, next);
}

EwmhWindowList::Kinds EwmhWindowList::kinds(const QSet<xcb_atom_t>& atoms) const
{
    // One atom asks for its whole kind, because the values are judged together: a change of
    // WM_NAME alone also needs _NET_WM_NAME, which takes precedence.
    return {atoms.contains(m_netWmName) || atoms.contains(m_wmName),
            atoms.contains(m_netWmState) || atoms.contains(m_wmState) || atoms.contains(m_windowType),
            atoms.contains(m_wmClass) || atoms.contains(m_gtkApplicationId),
            atoms.contains(m_netWmDesktop)};
}

QList<std::pair<xcb_window_t, xcb_atom_t>> EwmhWindowList::clientRequests(
    xcb_window_t w, const QSet<xcb_atom_t>& atoms) const
{
    const auto [title, state, app, desktop] = kinds(atoms);

    // The sequence here must match the take() calls in applyClient() exactly, as answers are told
    // apart by position alone.
    QList<std::pair<xcb_window_t, xcb_atom_t>> requests;
    if (title)
        requests << std::pair{w, m_netWmName} << std::pair{w, m_wmName};
    if (state)
        requests << std::pair{w, m_netWmState} << std::pair{w, m_wmState}
                 << std::pair{w, m_windowType};
    if (app)
        requests << std::pair{w, m_wmClass} << std::pair{w, m_gtkApplicationId};
    if (desktop)
        requests << std::pair{w, m_netWmDesktop};
    return requests;
}

int EwmhWindowList::applyClient(Client& client, const QSet<xcb_atom_t>& atoms,
                                const QList<std::optional<XConnection::Property>>& values,
                                qsizetype& next)
{
    const auto [title, state, app, desktop] = kinds(atoms);
    const auto take = [&values, &next]() -> const std::optional<XConnection::Property>& {
        // Each answer asked for must be taken, even one that isn't needed, or the following ones
        // shift. `next` goes back to the caller, so addClients() continues there with the next
        // window.
        return values.at(next++);
    };

    int changes = 0;
    if (title) {
        std::optional<QString> name = m_x->text(take());
        const std::optional<QString> icccm = m_x->text(take());
        if (!name || name->isEmpty())
            name = icccm ? icccm : name;
        if (name != client.title) {
            client.title = name;
            changes |= titleChange;
        }
    }
    if (state) {
        const std::optional<QList<uint32_t>> netState = XConnection::values32(take());
        const std::optional<QList<uint32_t>> wmState = XConnection::values32(take());
        const QList<uint32_t> types = XConnection::values32(take()).value_or(QList<uint32_t>());
        // _NET_WM_STATE decides whenever it can be read: an empty list with WM_STATE at 3 counts
        // as not minimized. WM_STATE is consulted when the other is missing.
        const bool minimized = netState
            ? netState->contains(m_stateHidden)
            : (wmState && !wmState->isEmpty() && wmState->first() == wmStateIconic);
        bool ordinary = !(netState && netState->contains(m_stateSkipTaskbar));
        // A single special type among several is enough to rule the window out; no type at all
        // leaves the answer to the task bar state.
        for (uint32_t type : types)
            ordinary = ordinary && !m_unordinaryTypes.contains(type);
        if (minimized != client.isMinimized) {
            client.isMinimized = minimized;
            changes |= minimizedChange;
        }
        if (ordinary != client.isOrdinary) {
            client.isOrdinary = ordinary;
            // Reported as an app change, since EwmhRunningApps derives the activation policy from
            // it.
            changes |= appChange;
        }
    }
    if (app) {
        const std::optional<XConnection::Property> wmClass = take();
        const std::optional<QString> gtkID = m_x->text(take());
        client.facts.gtkApplicationId = gtkID.value_or(QString());
        // Cleared first, so a property that was removed or has another format leaves no old names
        // behind.
        client.facts.wmInstance.clear();
        client.facts.wmClass.clear();
        // Instance `term` and class `Term` arrive as term, NUL, Term, NUL and split into three
        // parts, the last empty. value() yields an empty array for a part that is missing.
        if (wmClass && wmClass->format == 8) {
            // Two NUL-terminated strings: instance, then class.
            const QList<QByteArray> parts = wmClass->value.split('\0');
            client.facts.wmInstance =
                m_x->text(XConnection::Property{wmClass->type, 8, parts.value(0)})
                    .value_or(QString());
            client.facts.wmClass =
                m_x->text(XConnection::Property{wmClass->type, 8, parts.value(1)})
                    .value_or(QString());
        }
        if (resolve(client))
            changes |= appChange;
    }
    if (desktop) {
        // A change of desktop sets no flag, so no signal follows. EWMH uses 0xFFFFFFFF for a
        // window on all desktops, and it is stored as it is.
        const std::optional<QList<uint32_t>> values32 = XConnection::values32(take());
        client.desktop =
            values32 && !values32->isEmpty() ? std::optional(values32->first()) : std::nullopt;
    }
    return changes;
}

bool EwmhWindowList::resolve(Client& client)
{
    const std::optional<QString> id = m_index.match(client.facts);
    QString name;
    if (id) {
        if (const DesktopEntryIndex::Entry* entry = m_index.snapshot()->entry(*id))
            name = entry->name;
    }
    // Also reached when an entry was found but has no name. The class is preferred to the
    // instance, and both may be empty.
    if (name.isEmpty())
        name = client.facts.wmClass.isEmpty() ? client.facts.wmInstance : client.facts.wmClass;
    const QString bundleID = id.value_or(QString());
    if (bundleID == client.bundleID && name == client.appName)
        return false;
    client.bundleID = bundleID;
    client.appName = name;
    return true;
}

void EwmhWindowList::onIndexChanged()
{
    bool changed = false;
    // resolve() stands left of `||`: the other way round, the first change would keep the
    // remaining clients from being matched anew. The facts kept in each client make this possible
    // without asking the X server.
    for (Client& client : m_clients)
        changed = resolve(client) || changed;
    if (changed)
        Q_EMIT appsChanged();
}

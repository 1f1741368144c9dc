#pragma once

#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

// The windows the window manager manages (EWMH _NET_CLIENT_LIST), with what Pelorin needs of each:
// its process, its app (desktop-file id, through `DesktopEntryIndex`), title, minimized state
// and kind, and which window is active. Followed through PropertyNotify on the root window and
// on every client window, never by polling. Shared by the Linux running-apps and app-windows
// services. Main thread only.
class EwmhWindowList : public QObject {
    Q_OBJECT
public:
    struct Client {
        xcb_window_t window = XCB_WINDOW_NONE;
        // The process that created the window, as the X server reports it (X-Resource). Without
        // that answer: the window's own _NET_WM_PID claim when it says it runs on this machine,
        // else a negative stand-in unique to its X client.
        qint32 pid = 0;
        // Whether `pid` comes from the server (only such a pid is ever signalled).
        bool pidFromServer = false;
        QString bundleID; // empty when no entry matches
        QString appName;  // the entry's name, else the WM_CLASS class
        std::optional<QString> title;
        bool isMinimized = false;
        // A window a task bar lists: not a dock, desktop, toolbar, menu, splash or notification,
        // not kept off the task bar.
        bool isOrdinary = true;
        // _NET_WM_DESKTOP; 0xFFFFFFFF on every desktop; nothing when unset.
        std::optional<uint32_t> desktop;
        DesktopEntryIndex::WindowFacts facts;
        // Grows with each activation; 0 when never active.
        quint64 lastActivated = 0;
    };

    // With no connection (no X display) the list stays empty.
    EwmhWindowList(XConnection* connection, DesktopEntryIndex& index, QObject* parent = nullptr);
    ~EwmhWindowList() override;

    XConnection* connection() const { return m_x; }
    DesktopEntryIndex& index() const { return m_index; }
    // This process's id.
    qint32 ownPid() const { return m_ownPid; }

    // The clients in _NET_CLIENT_LIST order (oldest mapped first).
    const QList<xcb_window_t>& order() const { return m_order; }
    const Client* client(xcb_window_t window) const;
    // The clients bottom to top (_NET_CLIENT_LIST_STACKING).
    const QList<xcb_window_t>& stacking() const { return m_stacking; }
    // The active client; nothing when no client is active.
    std::optional<xcb_window_t> activeWindow() const;
    std::optional<uint32_t> currentDesktop() const { return m_currentDesktop; }
    // When the process started; nothing for stand-in pids or when unknown.
    std::optional<QDateTime> launchDate(qint32 pid) const;
    // The start of the process (in clock ticks since boot) as read when its first window came;
    // nothing for stand-in pids or when unknown. Tells it apart from a later process with its pid.
    std::optional<quint64> startTicks(qint32 pid) const;

    // The clients of one app (process and id), in list order.
    QList<xcb_window_t> windows(qint32 pid, const QString& bundleID) const;
    // Whether the window still exists on the server (a round trip).
    bool exists(xcb_window_t window) const;
    // The same for several windows, in their order, in one round trip.
    QList<bool> existing(const QList<xcb_window_t>& windows) const;
    // Whether the window is mapped and viewable now (one round trip for all).
    QList<bool> viewable(const QList<xcb_window_t>& windows) const;

    // Requests to the window manager, made as a pager makes them (source indication 2).
    // Asks for the window to become active (un-minimizing it); it counts as the app's last
    // active window from now on, before the window manager's answer arrives.
    void activate(xcb_window_t window);
    // Asks for the window to be minimized (ICCCM WM_CHANGE_STATE, Iconic).
    void iconify(xcb_window_t window);
    // Maps a minimized window again.
    void map(xcb_window_t window);
    // Asks the window to close (_NET_CLOSE_WINDOW); the app may ask the user first.
    void close(xcb_window_t window);

Q_SIGNALS:
    // Clients were added or removed.
    void clientsChanged();
    void titleChanged(xcb_window_t window);
    void minimizedChanged(xcb_window_t window);
    // The active window changed (also to none).
    void activeWindowChanged();
    // A client's app id, app name or kind changed.
    void appsChanged();

private:
    // Each window's attributes, read in one round trip, as `test` judges them (false for a window
    // that is gone).
    QList<bool> readAttributes(
        const QList<xcb_window_t>& windows,
        const std::function<bool(const xcb_get_window_attributes_reply_t*)>& test) const;

    struct Process {
        std::optional<quint64> startTicks;
        std::optional<QDateTime> launchDate;
        QString executable;
        QString launchedDesktopFile;
    };

    void onRootProperties(const QSet<xcb_atom_t>& atoms);
    void readClientList();
    void readStacking();
    void readActiveWindow();
    void readCurrentDesktop();
    void addClients(const QList<xcb_window_t>& windows);
    void onClientProperties(xcb_window_t window, const QSet<xcb_atom_t>& atoms);
    // A client window was destroyed: it goes at once, before a new window can take its id.
    void onClientDestroyed(xcb_window_t window);
    void forgetGoneProcesses();
    // Reads the given properties of the client; gives which kinds of change happened.
    enum Change { titleChange = 1, minimizedChange = 2, appChange = 4 };
    int readClient(Client& client, const QSet<xcb_atom_t>& atoms);
    // Which kinds of facts the given properties hold.
    struct Kinds {
        bool title = false;
        bool state = false;
        bool app = false;
        bool desktop = false;
    };
    Kinds kinds(const QSet<xcb_atom_t>& atoms) const;
    // The same in two halves, so that several clients are read in one round trip: the requests
    // for the given properties, then what their answers (from `next` on, moved past them) change.
    QList<std::pair<xcb_window_t, xcb_atom_t>> clientRequests(xcb_window_t window,
                                                              const QSet<xcb_atom_t>& atoms) const;
    int applyClient(Client& client, const QSet<xcb_atom_t>& atoms,
                    const QList<std::optional<XConnection::Property>>& values, qsizetype& next);
    bool resolve(Client& client);
    const Process& process(qint32 pid);
    void onIndexChanged();
    xcb_window_t readActiveProperty() const;
    void setActive(xcb_window_t active);

    XConnection* m_x;
    DesktopEntryIndex& m_index;
    qint32 m_ownPid = 0;
    QString m_hostName;
    QList<xcb_window_t> m_order;
    QList<xcb_window_t> m_stacking;
    QHash<xcb_window_t, Client> m_clients;
    struct Watches {
        XConnection::Handle properties;
        XConnection::Handle structure;
    };
    std::map<xcb_window_t, Watches> m_watches;
    QHash<qint32, Process> m_processes;
    xcb_window_t m_active = XCB_WINDOW_NONE;
    // Running while the window manager reports no active window after one was: a gap that
    // ends before it fires is never reported.
    QTimer m_activeGap;
    std::optional<uint32_t> m_currentDesktop;
    quint64 m_activationSerial = 0;
    XConnection::Handle m_rootWatch;

    // Atoms, interned once.
    xcb_atom_t m_clientList = XCB_ATOM_NONE;
    xcb_atom_t m_clientListStacking = XCB_ATOM_NONE;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
    xcb_atom_t m_currentDesktopAtom = XCB_ATOM_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_wmName = XCB_ATOM_NONE;
    xcb_atom_t m_wmClass = XCB_ATOM_NONE;
    xcb_atom_t m_gtkApplicationId = XCB_ATOM_NONE;
    xcb_atom_t m_netWmState = XCB_ATOM_NONE;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_windowType = XCB_ATOM_NONE;
    xcb_atom_t m_netWmDesktop = XCB_ATOM_NONE;
    xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
    xcb_atom_t m_clientMachine = XCB_ATOM_NONE;
    xcb_atom_t m_stateHidden = XCB_ATOM_NONE;
    xcb_atom_t m_stateSkipTaskbar = XCB_ATOM_NONE;
    QSet<xcb_atom_t> m_unordinaryTypes;
    QSet<xcb_atom_t> m_clientAtoms;
};

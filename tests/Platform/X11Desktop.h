#pragma once

#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/EwmhAppWindows.h"
#include "Pelorin/Platform/Linux/EwmhRunningApps.h"
#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/GioAppDirectory.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include "Support/TestWindowLauncher.h"

#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The Linux services on the test session's X server, with desktop entries from fixtures in a
// temporary XDG_DATA_DIRS, and test window programs (pelorin-test-window) to start. Made once per
// test program, before anything asks GIO for entries (GIO reads its folders only once).
class X11Desktop {
public:
    // A started test window program.
    struct Client {
        QProcess* process = nullptr;
        qint32 pid = 0;
        QList<quint32> windows;
        // Sends one command line ("title 0 New title", "quit").
        void send(const QByteArray& line) const;
    };

    static const QString webAppID;

    X11Desktop();
    ~X11Desktop();

    // Whether the X server answered and the entries were read.
    bool isReady() const { return m_ready; }

    XConnection& x() { return *m_x; }
    EwmhWindowList& list() { return *m_list; }
    EwmhRunningApps& apps() { return *m_apps; }
    EwmhAppWindows& windows() { return *m_windows; }
    GioAppDirectory& directory() { return *m_directory; }

    // Starts the program with `arguments` and waits until its windows are mapped; a client with
    // no process when it didn't come up.
    Client start(const QStringList& arguments);
    // Ends every program started here.
    void stopAll();

    // A mapped window of this very process (as Pelorin's own would be), with the fixture editor's
    // WM_CLASS, on a connection of its own that `stopAll` closes (and the window with it).
    // Returns once the window list knows it, or after 5 s.
    xcb_window_t openOwnWindow();

    // The running app of `client`'s process with `bundleID`.
    std::optional<RunningApps::App> app(const Client& client, const QString& bundleID);
    // Whether every window of `client` is in the client list.
    bool knows(const Client& client);

    static QString testWindowPath();

private:
    void writeEntry(const QString& id, const QString& body);

    QTemporaryDir m_dir;
    bool m_ready = false;
    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<DesktopEntryIndex> m_index;
    std::unique_ptr<EwmhWindowList> m_list;
    std::unique_ptr<EwmhRunningApps> m_apps;
    std::unique_ptr<EwmhAppWindows> m_windows;
    std::unique_ptr<GioAppDirectory> m_directory;
    TestWindowLauncher m_launcher;
    xcb_connection_t* m_ownConnection = nullptr;
};

/*
 * Builds one desktop environment for the tests: it points the XDG folders at a temporary
 * directory, writes entries there, then opens the X connection and layers the entry index, window
 * list and app services on it. Each layer is made from the one before, and a failure stops the
 * chain with `m_ready` still false. Test windows come from launched programs or from a raw
 * connection held here, and `stopAll` ends both.
 */
#include "X11Desktop.h"

#include "Pelorin/Platform/Linux/SystemClock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Goes into the entry's file name, its StartupWMClass and the started window's instance, so the
// three agree.
const QString X11Desktop::webAppID = QStringLiteral("ponmlkjihgfedcbaponmlkjihgfedcba");

QString X11Desktop::testWindowPath()
{
    return QStringLiteral(PELORIN_TEST_WINDOW);
}

X11Desktop::X11Desktop()
{
    // The variables must be set before the index is made below. The home folder stays empty, which
    // keeps the user's own entries out.
    const QString share = m_dir.path() + "/share";
    QDir().mkpath(share + "/applications");
    QDir().mkpath(m_dir.path() + "/home");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(share));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/home"));

    const QString program = testWindowPath();
    writeEntry("pelorin-test-window", "Name=Test Window\nExec=" + program + "\n");
    writeEntry("fixture-editor",
               "Name=Fixture Editor\nExec=" + program
                   + " --instance fixture-editor --class FixtureEditorWM --title Launched\n"
                     "StartupWMClass=FixtureEditorWM\n");
    // No StartupWMClass here: the entry's id equals the GTK app id passed to the program.
    writeEntry("org.pelorin.GtkFixture",
               "Name=Gtk Fixture\nExec=" + program + " --gtk-app-id org.pelorin.GtkFixture\n");
    writeEntry("chrome-" + webAppID + "-Default",
               "Name=Fixture Web App\nExec=" + program + " --instance crx_" + webAppID
                   + " --class Chromium\nStartupWMClass=crx_" + webAppID + "\n");
    writeEntry("fixture-panel",
               "Name=Fixture Panel\nExec=" + program + "\nStartupWMClass=FixturePanel\n");

    m_x = XConnection::open(QByteArray(), SystemClock::shared());
    if (!m_x)
        return;
    m_index = std::make_unique<DesktopEntryIndex>();
    QSignalSpy indexed(m_index.get(), &DesktopEntryIndex::changed);
    // Runs the event loop for up to 10 s. On a timeout the index exists but the services after it
    // are null, so their accessors must not be used.
    if (!indexed.wait(10000))
        return;
    m_list = std::make_unique<EwmhWindowList>(m_x.get(), *m_index);
    m_apps = std::make_unique<EwmhRunningApps>(*m_list);
    m_windows = std::make_unique<EwmhAppWindows>(*m_list);
    m_directory = std::make_unique<GioAppDirectory>(*m_index);
    m_ready = true;
}

X11Desktop::~X11Desktop()
{
    // Runs before the members are destroyed, so programs and windows go while the services still
    // exist.
    stopAll();
}

void X11Desktop::writeEntry(const QString& id, const QString& body)
{
    QFile file(m_dir.path() + "/share/applications/" + id + ".desktop");
    if (file.open(QIODevice::WriteOnly))
        file.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
}

void X11Desktop::Client::send(const QByteArray& line) const
{
    if (process) {
        process->write(line + '\n');
        // Pushes the line out now, without waiting for the caller to return to an event loop.
        process->waitForBytesWritten(1000);
    }
}

X11Desktop::Client X11Desktop::start(const QStringList& arguments)
{
    Client client;
    if (const auto launched = m_launcher.start(testWindowPath(), arguments)) {
        client.process = launched->process;
        client.pid = qint32(launched->process->processId());
        client.windows = launched->windows;
    }
    return client;
}

void X11Desktop::stopAll()
{
    m_launcher.stopAll();
    if (m_ownConnection) {
        xcb_disconnect(m_ownConnection);
        // Makes a second call harmless and lets `openOwnWindow` connect anew.
        m_ownConnection = nullptr;
    }
}

xcb_window_t X11Desktop::openOwnWindow()
{
    if (!m_ownConnection)
        m_ownConnection = xcb_connect(nullptr, nullptr);
    xcb_connection_t* own = m_ownConnection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    const xcb_window_t window = xcb_generate_id(own);
    xcb_create_window(own, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 80, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // A NUL parts instance from class, and `sizeof` counts the closing one too: 14 + 1 + 15 + 1 =
    // 31 bytes.
    const char wmClass[] = "fixture-editor\0FixtureEditorWM";
    xcb_change_property(own, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass, wmClass);
    xcb_map_window(own, window);
    // xcb buffers requests; unflushed, the window might not exist on the server while the wait
    // below runs.
    xcb_flush(own);
    // The callers check that the list knows it.
    (void)QTest::qWaitFor([&] { return bool(list().client(window)); }, 5000);
    return window;
}

std::optional<RunningApps::App> X11Desktop::app(const Client& client, const QString& bundleID)
{
    return m_apps->application(client.pid, bundleID);
}

bool X11Desktop::knows(const Client& client)
{
    for (quint32 window : client.windows) {
        if (!m_list->client(window))
            return false;
    }
    // A client that failed to start has no windows and must not count as known just because the
    // loop found none missing.
    return !client.windows.isEmpty();
}

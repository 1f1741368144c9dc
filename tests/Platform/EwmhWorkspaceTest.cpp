#include "X11Desktop.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QSignalSpy>
#include <QTest>

#include <signal.h>

namespace {

const QStringList editorArgs{"--instance",      "fixture-editor", "--class",
                             "FixtureEditorWM", "--title",        "Draft"};
const QStringList gtkArgs{"--gtk-app-id", "org.pelorin.GtkFixture",
                          "--instance",   "gtkfixture",
                          "--class",      "GtkFixture",
                          "--title",      "Gtk",
                          "--windows",    "2"};
const QStringList plainArgs{"--instance", "plain-thing", "--class",
                            "PlainThing", "--title",     "Plain"};

} // namespace

// The workspace on the real window manager: the running apps with their ids and windows, the
// app in front, and hiding, showing, quitting and starting apps.
class EwmhWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_desktop = std::make_unique<X11Desktop>();
        QVERIFY2(m_desktop->isReady(), "needs the headless session");
    }

    void cleanup() { m_desktop->stopAll(); }

    void listsRunningAppsWithTheirIds()
    {
        Workspace workspace(m_desktop->apps(), m_desktop->windows(), m_desktop->directory());
        const QString webApp = "chrome-" + X11Desktop::webAppID + "-Default";
        const X11Desktop::Client editor = m_desktop->start(editorArgs);
        const X11Desktop::Client gtk = m_desktop->start(gtkArgs);
        const X11Desktop::Client browser = m_desktop->start(plainArgs);
        const X11Desktop::Client panel =
            m_desktop->start({"--instance", "panel", "--class", "FixturePanel", "--type", "dock"});
        QVERIFY(editor.process && gtk.process && browser.process && panel.process);
        // A web app's window, opened by the browser's own process.
        browser.send("openclass crx_" + X11Desktop::webAppID.toLatin1() + " Chromium Calendar");

        // StartupWMClass, the GTK id, the program, and a web app's StartupWMClass: the browser's
        // process is two apps.
        // Three programs start meanwhile, one of them a GTK one: give a loaded machine time.
        QTRY_COMPARE_WITH_TIMEOUT(workspace.runningApps(),
                                  (QStringList{"fixture-editor", "org.pelorin.GtkFixture",
                                               "pelorin-test-window", webApp}),
                                  60000);
        QCOMPARE(m_desktop->app(browser, webApp)->pid, browser.pid);
        QCOMPARE(workspace.windows(webApp).size(), 1);
        QCOMPARE(workspace.windows(webApp).first().title, QStringLiteral("Calendar"));
        QCOMPARE(workspace.windows("pelorin-test-window").size(), 1);
        // A panel only is listed among everything running.
        QTRY_VERIFY(workspace.running().contains("fixture-panel"));
        QCOMPARE(workspace.running().size(), 5);

        const QList<Workspace::AppWindow> windows = workspace.windows("org.pelorin.GtkFixture");
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.at(0).title, QStringLiteral("Gtk"));
        QCOMPARE(windows.at(0).id, (qint64(gtk.pid) << 16) | 0);
        QCOMPARE(windows.at(0).element, AppWindows::WindowRef(gtk.windows.at(0)));
        QCOMPARE(windows.at(1).title, QStringLiteral("Gtk 2"));
        QCOMPARE(windows.at(1).id, (qint64(gtk.pid) << 16) | 1);

        const std::optional<RunningApps::App> app = m_desktop->app(editor, "fixture-editor");
        QVERIFY(app);
        QCOMPARE(app->localizedName, QStringLiteral("Fixture Editor"));
        QVERIFY(app->launchDate);
        QVERIFY(qAbs(app->launchDate->secsTo(QDateTime::currentDateTimeUtc())) < 60);

        // Quitting takes the app off the list.
        QSignalSpy appsChanged(&workspace, &Workspace::runningAppsChanged);
        workspace.quit("fixture-editor");
        QVERIFY(editor.process->waitForFinished(5000));
        QTRY_COMPARE(workspace.runningApps(),
                     (QStringList{"org.pelorin.GtkFixture", "pelorin-test-window", webApp}));
        QVERIFY(appsChanged.count() >= 1);

        QCOMPARE(workspace.url("fixture-editor"),
                 std::optional(QUrl::fromLocalFile(qEnvironmentVariable("XDG_DATA_DIRS")
                                                   + "/applications/fixture-editor.desktop")));
        QCOMPARE(workspace.installedApps().size(), 5);
    }

    void followsActivationAndHidesAndShows()
    {
        Workspace workspace(m_desktop->apps(), m_desktop->windows(), m_desktop->directory());
        const X11Desktop::Client editor = m_desktop->start(editorArgs);
        const X11Desktop::Client gtk = m_desktop->start(gtkArgs);
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->knows(editor) && m_desktop->knows(gtk), 20000);
        // The last one started holds the front before the editor is asked for: its activation is
        // then a change, whichever window mapped last.
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->apps().frontmostApplication(),
                                  m_desktop->app(gtk, "org.pelorin.GtkFixture"), 20000);
        QSignalSpy activated(&m_desktop->apps(), &RunningApps::activated);

        workspace.showAllWindows("fixture-editor");
        QTRY_COMPARE(m_desktop->apps().frontmostApplication(),
                     m_desktop->app(editor, "fixture-editor"));
        QVERIFY(!activated.isEmpty());
        QCOMPARE(activated.last().at(0).value<RunningApps::App>().bundleID,
                 QStringLiteral("fixture-editor"));
        QVERIFY(workspace.hasVisibleWindow("fixture-editor"));

        workspace.showAllWindows("org.pelorin.GtkFixture");
        QTRY_COMPARE(m_desktop->apps().frontmostApplication(),
                     m_desktop->app(gtk, "org.pelorin.GtkFixture"));

        // Hide minimizes every window of the app; showing brings them back and to the front.
        workspace.hide("org.pelorin.GtkFixture");
        QTRY_VERIFY(!workspace.hasVisibleWindow("org.pelorin.GtkFixture"));
        QTRY_COMPARE(workspace.windows("org.pelorin.GtkFixture").size(), 2);
        QTRY_VERIFY(workspace.windows("org.pelorin.GtkFixture").at(1).isMinimized);
        QTRY_VERIFY(workspace.windows("org.pelorin.GtkFixture").at(0).isMinimized);
        QVERIFY(workspace.hasVisibleWindow("fixture-editor"));

        workspace.showAllWindows("org.pelorin.GtkFixture");
        QTRY_VERIFY(workspace.hasVisibleWindow("org.pelorin.GtkFixture"));
        QTRY_VERIFY(!workspace.windows("org.pelorin.GtkFixture").at(0).isMinimized);
        QTRY_VERIFY(!workspace.windows("org.pelorin.GtkFixture").at(1).isMinimized);
        QTRY_COMPARE(m_desktop->apps().frontmostApplication(),
                     m_desktop->app(gtk, "org.pelorin.GtkFixture"));

        // Hiding the others leaves the given app alone.
        workspace.hideOthers("org.pelorin.GtkFixture");
        QTRY_VERIFY(!workspace.hasVisibleWindow("fixture-editor"));
        QVERIFY(workspace.hasVisibleWindow("org.pelorin.GtkFixture"));

        // With every window minimised nothing is in front, and that is told.
        QSignalSpy cleared(&m_desktop->apps(), &RunningApps::frontCleared);
        workspace.hide("org.pelorin.GtkFixture");
        QTRY_VERIFY(!workspace.hasVisibleWindow("org.pelorin.GtkFixture"));
        QTRY_VERIFY(!m_desktop->apps().frontmostApplication());
        QVERIFY(!cleared.isEmpty());
    }

    void forceQuitEndsOnlyTheConfirmedProcess()
    {
        Workspace workspace(m_desktop->apps(), m_desktop->windows(), m_desktop->directory());
        // A window that claims to belong to another process of ours.
        QProcess bystander;
        bystander.start("sleep", {"60"});
        QVERIFY(bystander.waitForStarted());
        const X11Desktop::Client liar = m_desktop->start(
            editorArgs + QStringList{"--pid-claim", QString::number(bystander.processId())});
        QTRY_VERIFY(m_desktop->app(liar, "fixture-editor"));

        workspace.forceQuit("fixture-editor");
        QVERIFY(liar.process->waitForFinished(5000));
        QCOMPARE(liar.process->exitStatus(), QProcess::CrashExit);
        QCOMPARE(bystander.state(), QProcess::Running);
        QTRY_VERIFY(!workspace.running().contains("fixture-editor"));
        bystander.kill();
        bystander.waitForFinished();
    }

    void forceQuitNeverEndsPelorin()
    {
        // A client of this very process: the X server names it as ours.
        const xcb_window_t window = m_desktop->openOwnWindow();
        QVERIFY(m_desktop->list().client(window));
        const std::optional<RunningApps::App> self =
            m_desktop->apps().application(m_desktop->apps().currentProcess(), "fixture-editor");
        QVERIFY(self);
        m_desktop->apps().forceTerminate(*self); // must not end this test
        m_desktop->stopAll();
        QTRY_VERIFY(!m_desktop->list().client(window));
    }

    void startsAnAppFromItsEntry()
    {
        Workspace workspace(m_desktop->apps(), m_desktop->windows(), m_desktop->directory());
        QVERIFY(!m_desktop->directory().launch("no-such-app"));
        QVERIFY(m_desktop->directory().launch("fixture-editor"));
        QTRY_VERIFY(workspace.runningApps().contains("fixture-editor"));
        QCOMPARE(workspace.windows("fixture-editor").value(0).title, QStringLiteral("Launched"));
        // Not a child of ours: it goes when asked to quit.
        workspace.quit("fixture-editor");
        QTRY_VERIFY(!workspace.running().contains("fixture-editor"));
    }

    // Windows open before the list starts are read all at once: each with its own facts, as
    // the list that saw them come one by one has them. (Last: the activation test above
    // expects the window manager as the earlier tests leave it.)
    void windowsOpenAtStartAreReadAlike()
    {
        const X11Desktop::Client editor = m_desktop->start(editorArgs);
        const X11Desktop::Client gtk = m_desktop->start(gtkArgs);
        const X11Desktop::Client plain = m_desktop->start(plainArgs);
        const X11Desktop::Client panel =
            m_desktop->start({"--instance", "panel", "--class", "FixturePanel", "--type", "dock"});
        QVERIFY(editor.process && gtk.process && plain.process && panel.process);
        const EwmhWindowList& seen = m_desktop->list();
        QTRY_VERIFY(m_desktop->knows(editor) && m_desktop->knows(gtk) && m_desktop->knows(plain)
                    && m_desktop->knows(panel));

        // On a connection of its own, as the program's list is made at its start.
        const std::unique_ptr<XConnection> connection =
            XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(connection);
        EwmhWindowList fresh(connection.get(), seen.index());
        QCOMPARE(fresh.order(), seen.order());
        QVERIFY(seen.order().size() >= 5);
        for (const xcb_window_t window : seen.order()) {
            const EwmhWindowList::Client* expected = seen.client(window);
            const EwmhWindowList::Client* read = fresh.client(window);
            QVERIFY(expected && read);
            QCOMPARE(read->pid, expected->pid);
            QCOMPARE(read->pidFromServer, expected->pidFromServer);
            QCOMPARE(read->bundleID, expected->bundleID);
            QCOMPARE(read->appName, expected->appName);
            QCOMPARE(read->title, expected->title);
            QCOMPARE(read->isOrdinary, expected->isOrdinary);
            QCOMPARE(read->isMinimized, expected->isMinimized);
            QCOMPARE(read->desktop, expected->desktop);
        }
        // And the facts themselves: each client's own.
        const EwmhWindowList::Client* editorWindow = fresh.client(editor.windows.value(0));
        QVERIFY(editorWindow);
        QCOMPARE(editorWindow->pid, editor.pid);
        QCOMPARE(editorWindow->title, std::optional<QString>(QStringLiteral("Draft")));
        const EwmhWindowList::Client* panelWindow = fresh.client(panel.windows.value(0));
        QVERIFY(panelWindow);
        QVERIFY(!panelWindow->isOrdinary);
    }

private:
    std::unique_ptr<X11Desktop> m_desktop;
};

QTEST_GUILESS_MAIN(EwmhWorkspaceTest)
#include "EwmhWorkspaceTest.moc"

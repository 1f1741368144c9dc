/*
 * Follows WindowTitles while fixture programs come to the front and rename their windows, and
 * checks the front app, its title and the changes published. One X11Desktop serves all the tests,
 * but each gets a fresh WindowTitles, whose onChange appends to m_changes. Programs are told what
 * to do by lines of text through send(), and windows are activated through the desktop's apps or
 * its window list. Both take effect by way of the X server, so the results are awaited with the
 * QTRY macros.
 */
#include "X11Desktop.h"

#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include <QTest>

#include <signal.h>

using Front = WindowTitles::Front;

// The front app and its window title, followed on the real window manager.
class EwmhWindowTitlesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_desktop = std::make_unique<X11Desktop>();
        QVERIFY2(m_desktop->isReady(), "needs the headless session");
    }

    void init()
    {
        m_titles = std::make_unique<WindowTitles>(m_desktop->apps(), m_desktop->windows(),
                                                  SystemClock::shared());
        // Entries of the test before would otherwise satisfy the checks of last() and count().
        m_changes.clear();
        m_titles->onChange = [this](const Front& front) { m_changes.append(front); };
        // Titles need no permission here: trusted from the start, and no settings page to point
        // to.
        QVERIFY(m_titles->isTrusted());
        QVERIFY(WindowTitles::settingsURL().isEmpty());
    }

    void cleanup()
    {
        // Goes before the programs are stopped, so that their ending isn't recorded as changes.
        m_titles.reset();
        m_desktop->stopAll();
    }

    void publishesTheFrontAppAndEachTitleChange()
    {
        const X11Desktop::Client editor = m_desktop->start(
            {"--instance", "fixture-editor", "--class", "FixtureEditorWM", "--title", "Draft"});
        // The next line dereferences the app, so it must be listed first.
        QTRY_VERIFY(m_desktop->app(editor, "fixture-editor"));
        m_desktop->apps().activate(*m_desktop->app(editor, "fixture-editor"), false);
        const Front draft{editor.pid, "fixture-editor", "Fixture Editor", QStringLiteral("Draft")};
        QTRY_COMPARE(m_titles->front(), std::optional(draft));

        // Window 0 is renamed with spaces around the text; by the time the title is published they
        // are gone.
        editor.send("title 0   Chapter one  ");
        const Front chapter{editor.pid, "fixture-editor", "Fixture Editor",
                            QStringLiteral("Chapter one")};
        QTRY_COMPARE(m_changes.last(), chapter);
        // The same text again publishes nothing; the next change publishes once.
        editor.send("title 0 Chapter one");
        editor.send("title 0 Chapter two");
        const Front two{editor.pid, "fixture-editor", "Fixture Editor",
                        QStringLiteral("Chapter two")};
        QTRY_COMPARE(m_changes.last(), two);
        // "Chapter two" was sent after the repeated text, so a second entry for "Chapter one"
        // would be in the list by now.
        QCOMPARE(m_changes.count(chapter), 1);
        QCOMPARE(m_changes.count(two), 1);

        // A change that the program makes on its own (on a signal).
        ::kill(editor.pid, SIGUSR1);
        QTRY_COMPARE(m_changes.last().title, std::optional<QString>("Draft 1"));
    }

    void titlesOfAnyStringType_data()
    {
        // Each row's arguments go in front of the common ones; the first row adds none and so
        // takes the program's default.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("_NET_WM_NAME as UTF8_STRING") << QStringList{};
        QTest::newRow("_NET_WM_NAME as STRING") << QStringList{"--name-type", "STRING"};
        QTest::newRow("WM_NAME only") << QStringList{"--no-net-name"};
    }

    void titlesOfAnyStringType()
    {
        QFETCH(QStringList, arguments);
        // Latin-1 has é but not ✓, so reading a STRING property as plain Latin-1 could not give
        // this title back.
        const X11Desktop::Client client = m_desktop->start(
            arguments + QStringList{"--gtk-app-id", "org.pelorin.GtkFixture", "--title", "Café ✓"});
        QTRY_VERIFY(m_desktop->app(client, "org.pelorin.GtkFixture"));
        m_desktop->apps().activate(*m_desktop->app(client, "org.pelorin.GtkFixture"), false);
        // With no front app yet, a default Front stands in: the comparison fails and is tried
        // again, and no empty optional is dereferenced.
        QTRY_COMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("Café ✓"));
        // A later change must be decoded like the first title, so each row tries both.
        client.send("title 0 Œuvre");
        QTRY_COMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("Œuvre"));
    }

    void followsOtherAppsButNotPelorinItself()
    {
        const X11Desktop::Client editor = m_desktop->start(
            {"--instance", "fixture-editor", "--class", "FixtureEditorWM", "--title", "Draft"});
        const X11Desktop::Client gtk = m_desktop->start(
            {"--gtk-app-id", "org.pelorin.GtkFixture", "--title", "One", "--windows", "2"});
        QTRY_VERIFY(m_desktop->app(editor, "fixture-editor")
                    && m_desktop->app(gtk, "org.pelorin.GtkFixture"));
        m_desktop->apps().activate(*m_desktop->app(gtk, "org.pelorin.GtkFixture"), false);
        QTRY_COMPARE(m_titles->front().value_or(Front()).bundleID,
                     QStringLiteral("org.pelorin.GtkFixture"));

        // Another window of the same app: its title.
        m_desktop->list().activate(gtk.windows.at(0));
        QTRY_COMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("One"));
        m_desktop->list().activate(gtk.windows.at(1));
        QTRY_COMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("One 2"));

        // A window of this process (Pelorin itself) comes to the front: the app before it stays.
        const xcb_window_t window = m_desktop->openOwnWindow();
        QVERIFY(m_desktop->list().client(window));
        m_desktop->list().activate(window);
        QTRY_COMPARE(m_desktop->list().activeWindow(), std::optional<xcb_window_t>(window));
        // Compared without a wait, as this process's window is already the active one here.
        QCOMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("One 2"));
        // Windows are counted from 0, so this renames "One 2", the last one in front. Hearing of
        // it shows that the app is still observed and not just remembered.
        gtk.send("title 1 Still heard");
        QTRY_COMPARE(m_titles->front().value_or(Front()).title,
                     std::optional<QString>("Still heard"));

        // Another app does take the front over, so keeping the earlier one lasted only while this
        // process's window was active.
        m_desktop->apps().activate(*m_desktop->app(editor, "fixture-editor"), false);
        QTRY_COMPARE(m_titles->front(),
                     std::optional(Front{editor.pid, "fixture-editor", "Fixture Editor", "Draft"}));
    }

    // The window manager clears the active window for a moment as the focus passes from one
    // window to the next (openbox does at each activation): a gap that short leaves the front
    // app and its title as they were; one that lasts clears them.
    void aMomentWithoutAnActiveWindowKeepsTheFront()
    {
        const X11Desktop::Client gtk =
            m_desktop->start({"--gtk-app-id", "org.pelorin.GtkFixture", "--title", "One"});
        QTRY_VERIFY(m_desktop->app(gtk, "org.pelorin.GtkFixture"));
        m_desktop->apps().activate(*m_desktop->app(gtk, "org.pelorin.GtkFixture"), false);
        QTRY_COMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("One"));
        // Kept so that the very same window can be written back after the gap.
        const std::optional<xcb_window_t> active = m_desktop->list().activeWindow();
        QVERIFY(active);

        setActiveWindow(XCB_WINDOW_NONE);
        // 60 ms must lie within the gap that is tolerated; a longer pause here could clear the
        // front.
        QTest::qWait(60);
        QCOMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("One"));
        setActiveWindow(*active);
        // Waits on after the window is back, to give a delayed clearing that its return failed to
        // call off time to show.
        QTest::qWait(300);
        QCOMPARE(m_titles->front().value_or(Front()).title, std::optional<QString>("One"));

        // The same write without a return: now the front must become empty, however long the
        // tolerated gap is.
        setActiveWindow(XCB_WINDOW_NONE);
        QTRY_VERIFY(!m_titles->front());
    }

private:
    // Writes the root's active window as the window manager would.
    void setActiveWindow(xcb_window_t window)
    {
        XConnection& x = m_desktop->x();
        // xcb reads the data through a pointer as one 32-bit item, hence the variable. For no
        // window the property stays and holds XCB_WINDOW_NONE; it isn't deleted.
        const uint32_t value = window;
        xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(),
                            x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &value);
        x.flush();
    }

    std::unique_ptr<X11Desktop> m_desktop;
    // Built on the apps and windows of m_desktop, and declared after it so that it is destroyed
    // first.
    std::unique_ptr<WindowTitles> m_titles;
    // The fronts in the order they were published, so last() is the newest and count() shows
    // whether one was published twice.
    QList<Front> m_changes;
};

QTEST_GUILESS_MAIN(EwmhWindowTitlesTest)
#include "EwmhWindowTitlesTest.moc"

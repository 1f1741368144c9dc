/*
 * Starts fixture programs on an X11Desktop, minimizes and restores their windows through its
 * window list, and checks what MinimizedWindows lists and what an AppWindows observer hears. One
 * X11Desktop serves both tests, and cleanup stops the programs after each. News of a window
 * arrives through the event loop and is awaited with the QTRY macros; what a call must do before
 * it returns is compared directly.
 */
#include "X11Desktop.h"

#include "Pelorin/Core/MinimizedWindows.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include <QTest>

// Minimized windows followed on the real window manager.
class EwmhMinimizedWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_desktop = std::make_unique<X11Desktop>();
        QVERIFY2(m_desktop->isReady(), "needs the headless session");
    }

    void cleanup() { m_desktop->stopAll(); }

    void minimizingAndRestoring()
    {
        MinimizedWindows minimized(m_desktop->apps(), m_desktop->windows(), SystemClock::shared());
        const X11Desktop::Client editor =
            m_desktop->start({"--instance", "fixture-editor", "--class", "FixtureEditorWM",
                              "--title", "A", "--windows", "3"});
        // The lines below dereference client() without a check, so the windows must be known
        // first.
        QTRY_VERIFY(m_desktop->knows(editor));
        const auto titles = [&minimized] {
            QStringList result;
            for (const MinimizedWindows::Item& item : minimized.items())
                result.append(item.title);
            return result;
        };

        // Switched off, nothing is listed.
        m_desktop->list().iconify(editor.windows.at(0));
        // Waits until the list itself has the window as minimized, so that the empty result below
        // comes from being switched off and not from late news.
        QTRY_VERIFY(m_desktop->list().client(editor.windows.at(0))->isMinimized);
        QVERIFY(minimized.items().isEmpty());

        minimized.setIsEnabled(true);
        // Compared without a wait: switching on must pick up a window that was minimized before.
        QCOMPARE(titles(), QStringList{"A"});
        m_desktop->list().iconify(editor.windows.at(1));
        QTRY_COMPARE(titles(), (QStringList{"A", "A 2"}));
        QCOMPARE(minimized.items().at(1).pid, editor.pid);
        QCOMPARE(minimized.items().at(1).bundleID, QStringLiteral("fixture-editor"));

        // Minimized C, then A restored from outside: B and C keep their places.
        m_desktop->list().iconify(editor.windows.at(2));
        QTRY_COMPARE(titles(), (QStringList{"A", "A 2", "A 3"}));
        // Maps the window directly instead of calling restore(), so the change can reach the model
        // only from outside.
        m_desktop->list().map(editor.windows.at(0));
        QTRY_COMPARE(titles(), (QStringList{"A 2", "A 3"}));

        // Restoring drops the tile at once and brings the window back.
        minimized.restore(minimized.items().first());
        QCOMPARE(titles(), QStringList{"A 3"});
        QTRY_VERIFY(!m_desktop->list().client(editor.windows.at(1))->isMinimized);
        QTRY_COMPARE(m_desktop->list().activeWindow(),
                     std::optional<xcb_window_t>(editor.windows.at(1)));
        // Checked again once the window is back: the late news of it must neither list "A 2" again
        // nor take "A 3" away.
        QCOMPARE(titles(), QStringList{"A 3"});

        // Quitting the app takes its windows away.
        editor.process->kill();
        // "A 3" was still minimized when its process was killed, so the list has something to
        // lose.
        QTRY_VERIFY(minimized.items().isEmpty());

        minimized.setIsEnabled(false);
        QVERIFY(minimized.items().isEmpty());
    }

    // Minimizing the main window also changes the app's main window: a handler that drops its
    // observer at the first notice hears nothing after it.
    void aHandlerMayDropItsObserver()
    {
        const X11Desktop::Client editor =
            m_desktop->start({"--instance", "fixture-editor", "--class", "FixtureEditorWM",
                              "--title", "A", "--windows", "2"});
        QTRY_VERIFY(m_desktop->knows(editor));
        const std::optional<RunningApps::App> app = m_desktop->app(editor, "fixture-editor");
        QVERIFY(app);
        const xcb_window_t window = editor.windows.at(0);
        // The window must be the app's main one beforehand, or minimizing it wouldn't change the
        // main window as well.
        m_desktop->list().activate(window);
        QTRY_COMPARE(m_desktop->list().activeWindow(), std::optional<xcb_window_t>(window));
        QTRY_COMPARE(m_desktop->windows().mainWindow(*app), std::optional<quint64>(window));

        QList<AppWindows::Notice> notices;
        // Declared before it is assigned, so that the handler can capture it by reference and
        // reset it from within its own call.
        AppWindows::Handle observer;
        observer = m_desktop->windows().observe(*app, [&](AppWindows::Notice notice) {
            // Recorded before the reset, so the notice that drops the observer is in the list too.
            notices.append(notice);
            if (notice == AppWindows::Notice::windowMinimized)
                observer.reset();
        });
        QVERIFY(observer);
        m_desktop->list().iconify(window);
        QTRY_VERIFY(!observer);
        // Once another window, or none, is active, the main window has changed as well. A notice
        // of that, had it been heard, would now stand last in place of windowMinimized.
        QTRY_VERIFY(m_desktop->list().activeWindow() != std::optional<xcb_window_t>(window));
        QCOMPARE(notices.last(), AppWindows::Notice::windowMinimized);
    }

private:
    std::unique_ptr<X11Desktop> m_desktop;
};

QTEST_GUILESS_MAIN(EwmhMinimizedWindowsTest)
#include "EwmhMinimizedWindowsTest.moc"

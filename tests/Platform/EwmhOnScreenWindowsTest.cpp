/*
 * Reads the on-screen windows through EwmhOnScreenWindows while fixture programs are started,
 * activated, moved and minimized, and checks their order, layer, size and the reports of change.
 * read() turns the reader's callback into a return value and pids() reduces that to the processes
 * under test, so a QTRY comparison repeats the whole read until the order fits. One X11Desktop
 * serves both tests, and its programs are stopped after each.
 */
#include "X11Desktop.h"

#include "Pelorin/Platform/Linux/EwmhOnScreenWindows.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

using Window = OnScreenWindows::Window;

// The on-screen window list read from the real window manager.
class EwmhOnScreenWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_desktop = std::make_unique<X11Desktop>();
        QVERIFY2(m_desktop->isReady(), "needs the headless session");
    }

    void cleanup() { m_desktop->stopAll(); }

    void frontToBackWithoutMinimizedWindows()
    {
        EwmhOnScreenWindows reader(&m_desktop->list());
        const X11Desktop::Client a = m_desktop->start({"--title", "A"});
        const X11Desktop::Client b = m_desktop->start({"--title", "B"});
        const X11Desktop::Client utility = m_desktop->start({"--title", "U", "--type", "utility"});
        QTRY_VERIFY(m_desktop->knows(a) && m_desktop->knows(b) && m_desktop->knows(utility));
        // The utility window is left out: it lies on a higher layer, so its place needn't follow
        // the activations.
        const QList<qint64> ours{a.pid, b.pid};

        // Both orders are asked for in turn, as one alone could be right merely from the order of
        // starting.
        m_desktop->list().activate(a.windows.at(0));
        QTRY_COMPARE(pids(reader, ours), (QList<qint64>{a.pid, b.pid}));
        m_desktop->list().activate(b.windows.at(0));
        QTRY_COMPARE(pids(reader, ours), (QList<qint64>{b.pid, a.pid}));

        const std::optional<QList<Window>> windows = read(reader);
        QVERIFY(windows);
        // The checks in the loop run only for windows that are met; without this flag a list
        // lacking the utility window would pass.
        bool sawUtility = false;
        for (const Window& window : *windows) {
            if (window.pid == a.pid) {
                QCOMPARE(window.layer, std::optional<qint64>(0));
                QVERIFY(window.bounds);
                QCOMPARE(window.bounds->size(), QSizeF(240, 160));
            }
            if (window.pid == utility.pid) {
                // A missing layer counts as 0 and fails here.
                QVERIFY(window.layer.value_or(0) > 0);
                sawUtility = true;
            }
        }
        QVERIFY(sawUtility);

        // A minimized window is not on screen.
        m_desktop->list().iconify(b.windows.at(0));
        QTRY_COMPARE(pids(reader, ours), (QList<qint64>{a.pid}));
    }

    // Followed, the list reports its changes (each burst once); unfollowed, it reports nothing.
    void followsChangesOnlyWhileFollowed()
    {
        EwmhOnScreenWindows reader(&m_desktop->list());
        const X11Desktop::Client a = m_desktop->start({"--title", "A"});
        const X11Desktop::Client b = m_desktop->start({"--title", "B"});
        QTRY_VERIFY(m_desktop->knows(a) && m_desktop->knows(b));
        int changes = 0;
        reader.follow([&changes] { ++changes; });

        m_desktop->list().activate(a.windows.at(0));
        QTRY_VERIFY(changes > 0);
        // A move of a window (ConfigureNotify) is a change.
        QTest::qWait(200);
        // Reset only after the pause, so that late reports of the activation aren't taken for the
        // move's. The steps below do the same.
        changes = 0;
        // xcb takes the values in the order of the mask's bits: x is 300, y is 200.
        const uint32_t place[] = {300, 200};
        xcb_configure_window(m_desktop->x().connection(), a.windows.at(0),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        m_desktop->x().flush();
        QTRY_VERIFY(changes > 0);
        // A window that comes is one.
        QTest::qWait(200);
        changes = 0;
        const X11Desktop::Client c = m_desktop->start({"--title", "C"});
        QTRY_VERIFY(m_desktop->knows(c));
        QTRY_VERIFY(changes > 0);
        // Minimized is one.
        QTest::qWait(200);
        changes = 0;
        m_desktop->list().iconify(b.windows.at(0));
        QTRY_VERIFY(changes > 0);

        reader.follow(nullptr);
        QTest::qWait(200);
        changes = 0;
        m_desktop->list().activate(c.windows.at(0));
        xcb_configure_window(m_desktop->x().connection(), a.windows.at(0),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        m_desktop->x().flush();
        // That nothing comes can't be awaited, so a fixed half second is given, longer than the
        // pauses that let earlier reports run out.
        QTest::qWait(500);
        QCOMPARE(changes, 0);
    }

private:
    // Empty when the reader has no list to give or doesn't answer within five seconds.
    std::optional<QList<Window>> read(EwmhOnScreenWindows& reader)
    {
        std::optional<QList<Window>> result;
        QEventLoop loop;
        bool done = false;
        reader.read([&](std::optional<QList<Window>> windows) {
            result = std::move(windows);
            done = true;
            loop.quit();
        });
        // The callback may already have run inside read(). Its quit() then came before the loop
        // started and wouldn't end it, so the loop is entered only while the answer is
        // outstanding.
        if (!done) {
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return result;
    }

    // The processes among `among` with a window on screen, front to back, each once.
    QList<qint64> pids(EwmhOnScreenWindows& reader, const QList<qint64>& among)
    {
        // A process stands where its frontmost window does: windows of a, a utility, a and b, in
        // that order, give a, b.
        QList<qint64> result;
        // A failed read counts as no windows, so a QTRY comparison simply tries again.
        for (const Window& window : read(reader).value_or(QList<Window>())) {
            if (window.pid && among.contains(*window.pid) && !result.contains(*window.pid))
                result.append(*window.pid);
        }
        return result;
    }

    std::unique_ptr<X11Desktop> m_desktop;
};

QTEST_MAIN(EwmhOnScreenWindowsTest)
#include "EwmhOnScreenWindowsTest.moc"

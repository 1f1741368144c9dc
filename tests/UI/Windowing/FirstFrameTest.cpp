/*
 * Checks that the callback given to FirstFrame::after runs exactly once, whichever comes first: a
 * shown window's frame, the deadline on the clock, or the end of the windows. The deadline follows
 * a clock that the tests step by hand, while frames need the event loop to turn, so a test can
 * hold one back and let the other happen. With no window shown, the callback runs before the call
 * returns.
 */
#include "Pelorin/UI/Windowing/FirstFrame.h"

#include "Support/SteppedClock.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class FirstFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnceWhenAShownWindowHasDrawn();
    void runsAtOnceWithNoWindowShown();
    void runsAfterAWhileWhenNothingDraws();
    void runsWhenTheWindowsGoBeforeDrawing();
};

namespace {

std::unique_ptr<QQuickWindow> shownWindow()
{
    auto window = std::make_unique<QQuickWindow>();
    window->resize(120, 40);
    window->setColor(Qt::darkGray);
    window->show();
    return window;
}

} // namespace

void FirstFrameTest::runsOnceWhenAShownWindowHasDrawn()
{
    SteppedClock clock;
    // Never shown, so it has no frame to give and must not hold the callback back.
    const auto hidden = std::make_unique<QQuickWindow>();
    const auto window = shownWindow();
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    int runs = 0;
    FirstFrame::after(clock, {hidden.get(), window.get()}, [&runs] { ++runs; });
    QCOMPARE(runs, 0);

    QTRY_VERIFY(runs == 1);
    QVERIFY(frames.count() >= 1);
    // Later frames and the deadline run nothing more.
    window->update();
    QTRY_VERIFY(frames.count() >= 2);
    clock.advance(FirstFrame::latest);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void FirstFrameTest::runsAtOnceWithNoWindowShown()
{
    SteppedClock clock;
    const auto hidden = std::make_unique<QQuickWindow>();
    int runs = 0;
    FirstFrame::after(clock, {hidden.get(), nullptr}, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
    FirstFrame::after(clock, {}, [&runs] { ++runs; });
    QCOMPARE(runs, 2);
    // Running at once leaves no deadline waiting on the clock.
    QCOMPARE(clock.scheduledCount(), 0);
}

void FirstFrameTest::runsAfterAWhileWhenNothingDraws()
{
    SteppedClock clock;
    const auto window = shownWindow();
    int runs = 0;
    // No event is handled meanwhile, so the window can't draw.
    FirstFrame::after(clock, {window.get()}, [&runs] { ++runs; });
    // Stops 0.1 short of the deadline; the next step reaches it exactly.
    clock.advance(FirstFrame::latest - 0.1);
    QCOMPARE(runs, 0);
    clock.advance(0.1);
    QCOMPARE(runs, 1);

    // Its frame, when it comes, runs nothing more.
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    QTRY_VERIFY(frames.count() >= 1);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void FirstFrameTest::runsWhenTheWindowsGoBeforeDrawing()
{
    SteppedClock clock;
    auto first = shownWindow();
    auto second = shownWindow();
    int runs = 0;
    FirstFrame::after(clock, {first.get(), second.get()}, [&runs] { ++runs; });
    first.reset();
    second.reset();
    // Not from inside the windows' destruction (their owner may be half gone): next turn.
    QCOMPARE(runs, 0);
    // Only the event loop turns here and the clock stands still, so this run can't come from the
    // deadline.
    QTRY_COMPARE(runs, 1);
    clock.advance(FirstFrame::latest);
    QCOMPARE(runs, 1);
    QCOMPARE(clock.scheduledCount(), 0);
}

QTEST_MAIN(FirstFrameTest)
#include "FirstFrameTest.moc"

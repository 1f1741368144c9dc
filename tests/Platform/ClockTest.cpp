/*
 * Checks two clocks behind one interface: the stepped one, where time moves only when a test calls
 * advance(), and the real one, driven by the event loop. Each after() or every() returns a handle
 * that owns the schedule, so dropping or resetting it cancels what is still to come. The tests
 * count calls through captured variables, which must outlive the handles.
 */
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Support/SteppedClock.h"

#include <QTest>

// The stepped clock is what every logic test stands on, so its ordering rules are tested here,
// together with the real clock's handle semantics.
class ClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void steppedRunsDueActionsInOrderAtTheirTimes();
    void steppedHandleCancelsEvenFromItsOwnAction();
    void steppedRepeats();
    void systemOneShotFiresOnceAndCancelsOnDestruction();
    void systemActionMayDestroyItsOwnHandle();
    void systemRepeats();
};

void ClockTest::steppedRunsDueActionsInOrderAtTheirTimes()
{
    SteppedClock clock;
    const QDateTime start = clock.now();
    QStringList log;
    QList<qint64> at;
    // Scheduled out of order on purpose: b before a although due later, and c for the same time as
    // b, so a, b, c proves due time first, then scheduling order.
    auto b = clock.after(2, [&] { log << QStringLiteral("b"); at << start.msecsTo(clock.now()); });
    auto a = clock.after(1, [&] { log << QStringLiteral("a"); at << start.msecsTo(clock.now()); });
    auto c = clock.after(2, [&] { log << QStringLiteral("c"); });
    clock.advance(1.5);
    QCOMPARE(log, QStringList{QStringLiteral("a")});
    clock.advance(10);
    QCOMPARE(log, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The clock stands at each action's own due time while it runs: b sees 2000 ms, not the 11500
    // where the advance ends.
    QCOMPARE(at, (QList<qint64>{1000, 2000}));
    QCOMPARE(start.msecsTo(clock.now()), 11500);
    QCOMPARE(clock.scheduledCount(), 0);
}

void ClockTest::steppedHandleCancelsEvenFromItsOwnAction()
{
    SteppedClock clock;
    int fired = 0;
    Clock::Handle later;
    Clock::Handle first = clock.after(1, [&] {
        ++fired;
        first.reset();
        later.reset();
    });
    later = clock.after(2, [&] { fired += 100; });
    {
        // The handle dies with this block, so the 1000 is never added.
        auto dropped = clock.after(0.5, [&] { fired += 1000; });
    }
    clock.advance(5);
    QCOMPARE(fired, 1);
    QCOMPARE(clock.scheduledCount(), 0);
}

void ClockTest::steppedRepeats()
{
    SteppedClock clock;
    int ticks = 0;
    auto tick = clock.every(0.25, [&] { ++ticks; });
    clock.advance(1.0);
    // Due at 0.25, 0.5, 0.75 and 1.0: the end of an advance is included.
    QCOMPARE(ticks, 4);
    tick.reset();
    clock.advance(1.0);
    QCOMPARE(ticks, 4);
}

void ClockTest::systemOneShotFiresOnceAndCancelsOnDestruction()
{
    SystemClock clock;
    int fired = 0;
    int cancelled = 0;
    auto handle = clock.after(0.02, [&] { ++fired; });
    clock.after(0.01, [&] { ++cancelled; }).reset();
    QTRY_COMPARE(fired, 1);
    // Leaves real time in which a wrong second call would show.
    QTest::qWait(50);
    QCOMPARE(fired, 1);
    QCOMPARE(cancelled, 0);
}

void ClockTest::systemActionMayDestroyItsOwnHandle()
{
    SystemClock clock;
    int fired = 0;
    Clock::Handle handle;
    handle = clock.after(0, [&] {
        ++fired;
        handle.reset();
    });
    QTRY_COMPARE(fired, 1);
    // Also fails if after() ran the action before returning, as the assignment would then follow
    // the reset.
    QVERIFY(!handle);
}

void ClockTest::systemRepeats()
{
    SystemClock clock;
    int ticks = 0;
    Clock::Handle handle = clock.every(0.005, [&] {
        if (++ticks == 3)
            handle.reset();
    });
    QTRY_COMPARE(ticks, 3);
    QTest::qWait(30);
    QCOMPARE(ticks, 3);
    QVERIFY(clock.uptime() > 0);
}

QTEST_GUILESS_MAIN(ClockTest)
#include "ClockTest.moc"

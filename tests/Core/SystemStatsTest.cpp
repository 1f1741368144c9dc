/*
 * Drives SystemStats with canned readings and a clock moved by hand, so no figure depends on the
 * machine that runs the tests. The static functions are checked on plain numbers first. The later
 * tests run the whole loop: switching the feed on asks for a reading, the test answers it with
 * running CPU counters, and a step of one interval asks for the next once the last is answered. A
 * load needs two readings, so the first answer after a fresh start only sets the baseline for the
 * one after it.
 */
#include "Pelorin/Core/Widgets/SystemStats.h"
#include "Support/FakeSystemReadings.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Supply = SystemReadings::PowerSupply;
using Supplies = QList<Supply>;
using Battery = std::optional<SystemStats::Battery>;

// Either charge figure may be missing. The kernel's own percent goes into capacity and stays unset
// unless a row needs it as the fallback.
Supply battery(std::optional<qint64> now, std::optional<qint64> full, bool charging = false,
               std::optional<qint64> capacity = std::nullopt, bool peripheral = false)
{
    Supply supply;
    supply.type = Supply::Type::battery;
    supply.now = now;
    supply.full = full;
    supply.capacity = capacity;
    supply.isCharging = charging;
    supply.isPeripheral = peripheral;
    return supply;
}

Supply mains(bool online)
{
    Supply supply;
    supply.type = Supply::Type::mains;
    supply.online = online;
    return supply;
}

// The counters are running totals: a test produces a load by raising them from one sample to the
// next. Total memory is fixed at 1000, so the default 600 available reads as 40 percent used.
SystemReadings::Sample sample(quint64 busy, quint64 idle, qint64 memoryAvailable = 600)
{
    SystemReadings::Sample s;
    s.cpu = SystemReadings::CpuTicks{busy, idle};
    s.memoryTotal = 1000;
    s.memoryAvailable = memoryAvailable;
    return s;
}

} // namespace

// QTest passes the columns around as QVariants, so both types must be known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(Supplies)
Q_DECLARE_METATYPE(Battery)

class SystemStatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheMachinesBattery_data()
    {
        QTest::addColumn<Supplies>("supplies");
        QTest::addColumn<Battery>("expected");
        using B = SystemStats::Battery;
        QTest::newRow("desktop without a battery") << Supplies{mains(true)} << Battery();
        // 50 / 80 is 62.5 percent, and the half goes up. The expected members are the percent,
        // whether it charges and whether an adapter is online.
        QTest::newRow("50 of 80 rounds up to 63") << Supplies{battery(50, 80)} << Battery(B{63, false, false});
        QTest::newRow("1 of 200 rounds away from zero") << Supplies{battery(1, 200)} << Battery(B{1, false, false});
        QTest::newRow("above full is not clamped") << Supplies{battery(90, 80)} << Battery(B{113, false, false});
        // A full figure of 0 can't be divided by, so that battery is skipped and 30 of 60 gives
        // the 50.
        QTest::newRow("full 0 passes to the next battery")
            << Supplies{battery(10, 0), battery(30, 60)} << Battery(B{50, false, false});
        QTest::newRow("no figures: the kernel's percent")
            << Supplies{battery(std::nullopt, std::nullopt, false, 77)} << Battery(B{77, false, false});
        QTest::newRow("unreadable battery is passed over")
            << Supplies{battery(std::nullopt, std::nullopt)} << Battery();
        QTest::newRow("first of two batteries")
            << Supplies{battery(20, 100), battery(90, 100)} << Battery(B{20, false, false});
        // The peripheral comes first in the list on purpose: taking simply the first battery would
        // give 40.
        QTest::newRow("a mouse's battery is not the machine's")
            << Supplies{battery(40, 100, false, {}, true), battery(70, 100)} << Battery(B{70, false, false});
        QTest::newRow("full on the adapter, not charging")
            << Supplies{mains(true), battery(100, 100)} << Battery(B{100, false, true});
        // The adapter stands after the battery here and before it in the row above, so the result
        // can't depend on the order of the supplies.
        QTest::newRow("charging on the adapter")
            << Supplies{battery(40, 100, true), mains(true)} << Battery(B{40, true, true});
        QTest::newRow("adapter unplugged") << Supplies{battery(40, 100), mains(false)} << Battery(B{40, false, false});
    }
    void findsTheMachinesBattery()
    {
        QFETCH(Supplies, supplies);
        QFETCH(Battery, expected);
        QCOMPARE(SystemStats::batteryOf(supplies), expected);
    }

    void computesLoadMemoryAndDisk()
    {
        using T = SystemReadings::CpuTicks;
        // The differences count, not the totals: 30 busy and 70 idle ticks make 30 of 100. With no
        // ticks between two readings there is no load to state, which is not the same as 0.
        QCOMPARE(SystemStats::cpuPercent(T{100, 100}, T{130, 170}), std::optional<int>(30));
        QCOMPARE(SystemStats::cpuPercent(T{100, 100}, T{100, 100}), std::nullopt);
        // Counters that wrapped still give the small difference.
        QCOMPARE(SystemStats::cpuPercent(T{~quint64(0) - 4, ~quint64(0) - 4}, T{5, 5}), std::optional<int>(50));
        // 625 of 1000 are in use, 62.5 percent, rounded up. More available than total, as in the
        // next line, gives 0 and not a negative percent.
        QCOMPARE(SystemStats::memoryPercent(1000, 375), std::optional<int>(63));
        QCOMPARE(SystemStats::memoryPercent(1000, 2000), std::optional<int>(0));
        QCOMPARE(SystemStats::memoryPercent(0, 0), std::nullopt);
        QCOMPARE(SystemStats::memoryPercent(std::nullopt, 10), std::nullopt);
        // 81 of 200 is 40.5 percent, rounded up; the second figure is the used share, where
        // memoryPercent takes what is available.
        QCOMPARE(SystemStats::diskPercent(200, 81), std::optional<int>(41));
        QCOMPARE(SystemStats::diskPercent(0, 0), std::nullopt);
    }

    void samplesEveryThreeSecondsWhileActive()
    {
        FakeSystemReadings readings;
        SteppedClock clock;
        SystemStats stats(readings, clock);
        QCOMPARE(readings.pending(), 0); // nothing is read until a card shows

        QSignalSpy history(&stats, &SystemStats::cpuHistoryChanged);
        stats.setIsActive(true);
        stats.setIsActive(true); // a second start starts nothing more
        QCOMPARE(readings.pending(), 1);
        QVERIFY(readings.answer(sample(100, 100)));
        // The first sample only records the counters.
        QCOMPARE(stats.cpu(), std::nullopt);
        // Memory needs no earlier sample, so it is known from the first answer on.
        QCOMPARE(stats.memory(), std::optional<int>(40));
        QVERIFY(stats.cpuHistory().isEmpty());

        clock.advance(SystemStats::interval);
        QVERIFY(readings.answer(sample(110, 190)));
        QCOMPARE(stats.cpu(), std::optional<int>(10));
        QCOMPARE(stats.cpuHistory(), QList<int>{10});

        // The same value twice is appended twice; no ticks at all add nothing.
        clock.advance(SystemStats::interval);
        // 10 busy and 90 idle ticks since the last sample: 10 percent again. The next answer
        // repeats the same counters, so it has no load to append and the signal count stays at 2.
        QVERIFY(readings.answer(sample(120, 280)));
        clock.advance(SystemStats::interval);
        QVERIFY(readings.answer(sample(120, 280)));
        QCOMPARE(stats.cpuHistory(), (QList<int>{10, 10}));
        QCOMPARE(history.count(), 2);

        // A reading that doesn't answer before the next tick is not asked twice.
        clock.advance(SystemStats::interval);
        // The first of these two steps sends the request, the second finds it still waiting.
        clock.advance(SystemStats::interval);
        QCOMPARE(readings.pending(), 1);
        // 100 busy ticks and no idle ones since the last counters.
        QVERIFY(readings.answer(sample(220, 280)));
        QCOMPARE(stats.cpu(), std::optional<int>(100));

        // A failed CPU read leaves the figure and the counters; memory becomes unknown.
        clock.advance(SystemStats::interval);
        SystemReadings::Sample failed;
        QVERIFY(readings.answer(failed));
        QCOMPARE(stats.cpu(), std::optional<int>(100));
        QCOMPARE(stats.memory(), std::nullopt);
        clock.advance(SystemStats::interval);
        // Measured from the last good counters, 220 and 280: 10 busy and 90 idle ticks. Had the
        // failed read cleared them, this sample could only have set a new baseline.
        QVERIFY(readings.answer(sample(230, 370)));
        QCOMPARE(stats.cpu(), std::optional<int>(10));
    }

    void keepsThirtyValuesAndThoseOfTheLast90sAcrossAPause()
    {
        FakeSystemReadings readings;
        SteppedClock clock;
        SystemStats stats(readings, clock);
        stats.setIsActive(true);
        quint64 busy = 0;
        QVERIFY(readings.answer(sample(0, 0)));
        // Step i adds 100 ticks in all, i of them busy, so its load is i percent and each value in
        // the graph tells when it was taken: value i at 3 * i seconds.
        for (int i = 1; i <= 31; ++i) {
            clock.advance(SystemStats::interval);
            busy += quint64(i);
            QVERIFY(readings.answer(sample(busy, quint64(100 * i) - busy)));
        }
        QCOMPARE(stats.cpuHistory().size(), SystemStats::historyLength);
        QCOMPARE(stats.cpuHistory().first(), 2); // the first value went
        QCOMPARE(stats.cpuHistory().last(), 31);
        const quint64 idle = 3100 - busy;

        // A pause (a mode without the card) keeps the figures and the graph; a reading in flight
        // brings no load.
        clock.advance(SystemStats::interval);
        stats.setIsActive(false);
        QCOMPARE(stats.cpuHistory().size(), SystemStats::historyLength);
        // This answer must not replace the counters either. With 0 and 0 as the baseline, the
        // first sample after the pause would read 546 of 3200 ticks, 17 percent, instead of 50.
        QVERIFY(readings.answer(sample(0, 0)));
        QCOMPARE(stats.cpu(), std::optional<int>(31));
        clock.advance(10 * SystemStats::interval);
        QCOMPARE(readings.pending(), 0);

        // Back 30 s later: the values of the last 90 s are still drawn (those taken 3 s apart
        // up to 93 s in, from 36 s on: 12 to 31), and the first sample already adds the load
        // since the pause.
        QSignalSpy history(&stats, &SystemStats::cpuHistoryChanged);
        stats.setIsActive(true);
        // Switching on trims the graph by age before any reading is answered.
        QCOMPARE(stats.cpuHistory().size(), 20);
        QCOMPARE(stats.cpuHistory().first(), 12);
        QVERIFY(readings.answer(sample(busy + 50, idle + 50)));
        QCOMPARE(stats.cpu(), std::optional<int>(50));
        QCOMPARE(stats.cpuHistory().size(), 21);
        QCOMPARE(stats.cpuHistory().last(), 50);
        QVERIFY(!history.isEmpty());

        // After a pause longer than the graph's span it starts afresh: its first value comes
        // with its second sample.
        stats.setIsActive(false);
        clock.advance(SystemStats::historySpan + 1);
        stats.setIsActive(true);
        QVERIFY(stats.cpuHistory().isEmpty());
        // Against the counters from before the pause this would be 4454 of 6800 ticks, 66 percent.
        // They are dropped, so the old figure of 50 stays until the next sample.
        QVERIFY(readings.answer(sample(5000, 5000)));
        QCOMPARE(stats.cpu(), std::optional<int>(50));
        QVERIFY(stats.cpuHistory().isEmpty());
        clock.advance(SystemStats::interval);
        QVERIFY(readings.answer(sample(5050, 5050)));
        QCOMPARE(stats.cpuHistory(), QList<int>{50});
    }

    // The same sample is answered twice. Battery and memory go from unknown to a value once, and
    // the repeat must stay silent.
    void notifiesOnlyOfChanges()
    {
        FakeSystemReadings readings;
        SteppedClock clock;
        SystemStats stats(readings, clock);
        QSignalSpy batteries(&stats, &SystemStats::batteryChanged);
        QSignalSpy memory(&stats, &SystemStats::memoryChanged);
        stats.setIsActive(true);
        SystemReadings::Sample s = sample(0, 0);
        s.supplies = {battery(50, 100)};
        QVERIFY(readings.answer(s));
        clock.advance(SystemStats::interval);
        QVERIFY(readings.answer(s));
        QCOMPARE(batteries.count(), 1);
        QCOMPARE(memory.count(), 1);
        QCOMPARE(stats.property("battery").toMap().value("percent").toInt(), 50);
    }
};

QTEST_GUILESS_MAIN(SystemStatsTest)
#include "SystemStatsTest.moc"

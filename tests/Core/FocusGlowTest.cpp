/*
 * Checks how the glow's level rises over an unbroken stretch of time, and what a drift, an absence
 * or a restart does to that stretch. Rig builds the glow on a stepped clock and a fake idle time,
 * so no test waits in real time. Advancing the clock lets the glow's own 5-s ticks run, while
 * update() makes it look at once without time passing. At a look the glow learns from the drifting
 * callback whether a drift is on, and an ended drift arrives in reports as true for short or false
 * for long.
 */
#include "Pelorin/Core/FocusGlow.h"
#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeInputIdleTime.h"
#include "Support/SteppedClock.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A glow on the stepped clock whose drift the test turns on and off; it counts drift reports.
struct Rig {
    explicit Rig(std::optional<double> speed = std::nullopt)
    {
        // Stored before the glow is built, so the value is there however early the glow reads it.
        if (speed)
            defaults.setNumber(QStringLiteral("focusGlowSpeed"), *speed);
        glow = std::make_unique<FocusGlow>(clock, idle, defaults);
        glow->drifting = [this] { return drifting; };
        glow->onDriftEnded = [this](bool wasShort) { reports.append(wasShort); };
    }

    // The clock, idle time and defaults stand before glow, so they are built before it and
    // destroyed after it.
    SteppedClock clock;
    FakeInputIdleTime idle;
    Defaults defaults{QString()};
    std::unique_ptr<FocusGlow> glow;
    bool drifting = false;
    QList<bool> reports;
};

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class FocusGlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void levelFollowsTheCurve_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("level");
        QTest::newRow("start") << 0.0 << 1.0 << 0.0;
        QTest::newRow("3 min") << 180.0 << 1.0 << 0.0;
        // The level jumps to 0.15 as soon as 3 minutes have passed; it does not rise from 0.
        QTest::newRow("just after 3 min") << 180.001 << 1.0 << 0.15;
        // 1590 s is midway between 180 and 3000. The level there is 0.15 + 0.85 × 0.75 = 0.7875,
        // not the 0.575 of a straight line, so the curve climbs faster early on.
        QTest::newRow("halfway") << 1590.0 << 1.0 << 0.7875;
        QTest::newRow("50 min") << 3000.0 << 1.0 << 1.0;
        QTest::newRow("2 h") << 7200.0 << 1.0 << 1.0;
        // Speed multiplies the time: 90 s × 2 is 180 s, still the last moment at level 0, and 1500
        // s × 2 is 3000 s, the full glow.
        QTest::newRow("speed 2, 90 s") << 90.0 << 2.0 << 0.0;
        QTest::newRow("speed 2, 1500 s") << 1500.0 << 2.0 << 1.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0.0;
    }
    void levelFollowsTheCurve()
    {
        QFETCH(double, seconds);
        QFETCH(double, speed);
        QFETCH(double, level);
        // The tolerance covers the row at 180.001 s, which is already a trace above 0.15.
        QVERIFY2(std::abs(FocusGlow::levelAt(seconds, speed) - level) < 1e-4,
                 qPrintable(QString::number(FocusGlow::levelAt(seconds, speed))));
    }

    // The glow looks by itself every 5 s: on the stepped clock its level grows as the curve says.
    void ticksOnItsOwnAlongTheCurve()
    {
        Rig rig;
        rig.clock.advance(180);
        QCOMPARE(rig.glow->level(), 0.0);
        rig.clock.advance(5);
        QVERIFY(rig.glow->level() > 0.15 && rig.glow->level() < 0.16);
        // Brings the total to 1590 s, a multiple of 5, so a tick falls exactly on the midpoint and
        // the level can be compared closely. The next step reaches 3000 s.
        rig.clock.advance(1590 - 185);
        QVERIFY(near(rig.glow->level(), 0.7875));
        rig.clock.advance(1410);
        QCOMPARE(rig.glow->level(), 1.0);
    }

    void speedIsReadFromTheDefaults_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("speed");
        QTest::newRow("missing") << false << 0.0 << 1.0;
        // Speeds under 1 are raised to 1, so a stored value can quicken the glow but not slow or
        // reverse it.
        QTest::newRow("below 1") << true << 0.5 << 1.0;
        QTest::newRow("negative") << true << -3.0 << 1.0;
        QTest::newRow("twice") << true << 2.0 << 2.0;
    }
    void speedIsReadFromTheDefaults()
    {
        QFETCH(bool, present);
        QFETCH(double, stored);
        QFETCH(double, speed);
        Rig rig(present ? std::optional<double>(stored) : std::nullopt);
        QCOMPARE(rig.glow->speed(), speed);
        // At speed 2 the glow starts after 90 s.
        rig.clock.advance(95);
        // 95 s counts as 190 s at speed 2, past the 180 s start; at speed 1 it is well short of
        // it.
        QCOMPARE(rig.glow->level() > 0, speed == 2.0);
    }

    // An 8-s drift inside a 20-minute stretch: level 0 while it lasts, reported short, and the
    // level is back where the stretch puts it.
    void shortDriftInterruptsOnly()
    {
        Rig rig;
        rig.clock.advance(1200);
        const double before = rig.glow->level();
        QVERIFY(before > 0.15);
        rig.drifting = true;
        // Shows the drift to the glow now; otherwise it would be noticed only at the next tick.
        rig.glow->update();
        QVERIFY(rig.glow->isDrifting());
        QCOMPARE(rig.glow->level(), 0.0);
        rig.clock.advance(8);
        QCOMPARE(rig.glow->level(), 0.0);
        rig.drifting = false;
        rig.glow->update();
        QCOMPARE(rig.reports, QList<bool>{true});
        QVERIFY(!rig.glow->isDrifting());
        // The 8 s of drift count as part of the stretch: 1200 + 8 = 1208.
        QVERIFY(near(rig.glow->level(), FocusGlow::levelAt(1208, 1)));
    }

    // A 45-s drift is reported long and the glow starts again from the last tick of the drift.
    void longDriftStartsTheStretchAgain()
    {
        Rig rig;
        rig.clock.advance(1200);
        rig.drifting = true;
        rig.glow->update();
        rig.clock.advance(45);
        // By now since() has moved up to the latest look, at most one 5-s tick ago, instead of
        // staying at the start of the stretch.
        const QDateTime lastDriftTick = rig.glow->since();
        QVERIFY(lastDriftTick > rig.clock.now().addSecs(-6));
        rig.drifting = false;
        rig.glow->update();
        QCOMPARE(rig.reports, QList<bool>{false});
        QCOMPARE(rig.glow->level(), 0.0);
        QCOMPARE(rig.glow->since(), lastDriftTick);
        // Counted from the new start, 190 s is past the 180 s without glow.
        rig.clock.advance(190);
        QVERIFY(rig.glow->level() > 0);
    }

    // A drift seen by a single look counts as short.
    void driftSeenOnceIsShort()
    {
        Rig rig;
        rig.drifting = true;
        rig.glow->update();
        rig.drifting = false;
        // The first tick after the look already finds the drift over.
        rig.clock.advance(5);
        QCOMPARE(rig.reports, QList<bool>{true});
    }

    // Ten minutes without input, or a mode change, drop a drift silently and start over.
    void absenceAndRestartDropTheDrift()
    {
        Rig rig;
        rig.clock.advance(1200);
        rig.drifting = true;
        rig.glow->update();
        rig.idle.idle = 600;
        // The tick sees 600 s without input and starts the stretch at this moment, although the
        // callback still says drifting.
        rig.clock.advance(5);
        QVERIFY(!rig.glow->isDrifting());
        QCOMPARE(rig.glow->since(), rig.clock.now());
        rig.idle.idle = 0;
        rig.drifting = false;
        rig.clock.advance(5);
        // The drift was dropped, not ended, so the return to work has nothing to report.
        QVERIFY(rig.reports.isEmpty());

        rig.drifting = true;
        rig.glow->update();
        rig.glow->restart();
        // Turned off before the next look, which would otherwise take up a new drift.
        rig.drifting = false;
        rig.glow->update();
        QVERIFY(rig.reports.isEmpty());
        QCOMPARE(rig.glow->level(), 0.0);
    }

    void tellsObserversOnlyOfChanges()
    {
        Rig rig;
        QSignalSpy level(rig.glow.get(), &FocusGlow::levelChanged);
        QSignalSpy drifting(rig.glow.get(), &FocusGlow::isDriftingChanged);
        // Twelve ticks pass, but the level stays 0 for the first 180 s, so no signal is due.
        rig.clock.advance(60);
        QCOMPARE(level.count(), 0);
        rig.drifting = true;
        rig.glow->update();
        // A second look at the same drift must not signal again.
        rig.glow->update();
        QCOMPARE(drifting.count(), 1);
    }
};

QTEST_GUILESS_MAIN(FocusGlowTest)
#include "FocusGlowTest.moc"

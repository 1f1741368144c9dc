/*
 * Drives a real PomodoroTimer through its phases with a hand-stepped clock and compares what a
 * TimerFace reports about it. Each test builds a fresh rig, acts on the timer or on the face,
 * advances the clock by a number of seconds and then reads the face's getters. The timer holds the
 * state and the face is attached to it by pointer, so actions on either side show up in both. The
 * default lengths behind the expected values are 1500 s of work and 300 s of break.
 */
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Widgets/Core/TimerFace.h"

#include "Support/FakeSystemSounds.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Member order matters: the timer is built from the three members above it, so they must be
// declared first. The face comes last, so it is destroyed before the timer it points to.
struct Rig {
    Defaults defaults{QString()};
    SteppedClock clock;
    FakeSystemSounds sounds;
    PomodoroTimer timer{defaults, clock, sounds};
    TimerFace face;
    Rig() { face.setTimer(&timer); }
};

} // namespace

// What the timer's card and popover show in each state of the timer.
class TimerFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The steps column holds pairs of an action and the seconds that pass after it: "start 600
    // pause 30" runs for 600 s, then stays paused for 30 s. An invalid elapsed value means that no
    // phase is under way, which differs from a valid 0.0 at the start of one.
    void states_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("eyebrow");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<double>("level");
        QTest::addColumn<QVariant>("elapsed");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("mainTitle");
        QTest::addColumn<bool>("canReset");
        QTest::addColumn<QString>("doneText");

        QTest::newRow("idle work")
            << ""
            << "Work · 1 of 4"
            << "25:00" << 25 << 1.0 << QVariant() << "Focus timer. Click to start"
            << "Start" << false << "0 done today";
        // 1500 - 1410 leaves 90 s: 90 / 1500 is the level 0.06, and the rest, 0.94, has elapsed.
        // The minutes figure gives 2 where the countdown gives 1:30, so it doesn't cut off the
        // part minute.
        QTest::newRow("90 s left")
            << "start 1410"
            << "Work · 1 of 4"
            << "1:30" << 2 << 0.06 << QVariant(0.94) << "Focus timer. Click to pause"
            << "Pause" << true << "0 done today";
        // The 30 s after the pause must not count: 900 s are left, as they were after 600 s of
        // work, and 900 / 1500 gives 0.6.
        QTest::newRow("paused") << "start 600 pause 30"
                                << "Paused · 1 of 4"
                                << "15:00" << 15 << 0.6 << QVariant(0.4)
                                << "Focus timer. Click to start"
                                << "Resume" << true << "0 done today";
        // Work that runs out goes straight into a running break, hence "Pause" as the main title
        // and a valid elapsed value of 0.0. The eyebrow still reads 1 of 4 here; it moves to 2
        // with the next work phase.
        QTest::newRow("first break")
            << "start 1500"
            << "Break · 1 of 4"
            << "5:00" << 5 << 1.0 << QVariant(0.0) << "Focus timer. Click to pause"
            << "Pause" << true << "1 done today";
        QTest::newRow("second work, idle")
            << "start 1500 skip 0 reset 0"
            << "Work · 2 of 4"
            << "25:00" << 25 << 1.0 << QVariant() << "Focus timer. Click to start"
            << "Start" << false << "1 done today";
    }
    void states()
    {
        QFETCH(QString, steps);
        Rig rig;
        const QStringList words = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Takes two words at a time; a last word without its seconds is left out. A word that
        // matches no action still advances the clock, so a misspelt step gives wrong figures and
        // no error of its own.
        for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
            const QString& step = words[i];
            if (step == QLatin1String("start"))
                rig.timer.start();
            else if (step == QLatin1String("pause"))
                rig.timer.pause();
            else if (step == QLatin1String("skip"))
                rig.timer.skip();
            else if (step == QLatin1String("reset"))
                rig.timer.reset();
            rig.clock.advance(words[i + 1].toDouble());
        }
        QFETCH(QString, eyebrow);
        QFETCH(QString, countdown);
        QFETCH(int, minutes);
        QFETCH(double, level);
        QFETCH(QVariant, elapsed);
        QFETCH(QString, help);
        QFETCH(QString, mainTitle);
        QFETCH(bool, canReset);
        QFETCH(QString, doneText);
        QCOMPARE(rig.face.eyebrow(), eyebrow);
        QCOMPARE(rig.face.countdown(), countdown);
        QCOMPARE(rig.face.minutes(), minutes);
        // The shares come from divisions, so they are compared with an absolute tolerance;
        // QCOMPARE's relative one would be of no use against an expected 0.0.
        QVERIFY(qAbs(rig.face.level() - level) < 1e-9);
        // Validity is compared first because an invalid QVariant also converts to 0.0 and would
        // pass for a phase that has just begun.
        QCOMPARE(rig.face.elapsed().isValid(), elapsed.isValid());
        if (elapsed.isValid())
            QVERIFY(qAbs(rig.face.elapsed().toDouble() - elapsed.toDouble()) < 1e-9);
        QCOMPARE(rig.face.help(), help);
        QCOMPARE(rig.face.mainTitle(), mainTitle);
        QCOMPARE(rig.face.canReset(), canReset);
        QCOMPARE(rig.face.doneText(), doneText);
    }

    // Breaks take the break's green, symbol and texts; the popover's tint follows.
    void breaksLookLikeBreaks()
    {
        Rig rig;
        const QColor accent(Qt::red);
        const QColor mode(Qt::blue);
        QCOMPARE(rig.face.phaseColor(accent), accent);
        QCOMPARE(rig.face.popoverTint(mode), mode);
        QCOMPARE(rig.face.symbol(), QStringLiteral("timer"));
        QCOMPARE(rig.face.skipHelp(), QStringLiteral("Go to the break"));
        // Skipping works from idle: the timer was never started, yet the face is in the break
        // afterwards. From here on both colour getters ignore the colour passed in.
        rig.face.skip();
        QVERIFY(rig.face.isBreak());
        QCOMPARE(rig.face.phaseColor(accent), QColor::fromRgbF(0.2f, 0.75f, 0.55f));
        QCOMPARE(rig.face.popoverTint(mode), QColor(52, 199, 89));
        QCOMPARE(rig.face.symbol(), QStringLiteral("cup.and.saucer"));
        QCOMPARE(rig.face.skipHelp(), QStringLiteral("End the break"));
        QCOMPARE(rig.face.title(), QStringLiteral("Break"));
    }

    // After four work phases the cycle reads 0 of 4 in the long break and no mark is filled.
    void longBreakStartsTheCycleAgain()
    {
        Rig rig;
        rig.timer.setWorkMinutes(1);
        for (int i = 0; i < 4; ++i) {
            rig.timer.start();
            rig.clock.advance(60);
            // The break that follows each work phase lasts longer than the 60 s step, so without
            // the reset the next round would run inside it and finish no work. The fourth round
            // isn't reset, which leaves the long break in place for the checks.
            if (i < 3)
                rig.timer.reset();
        }
        QCOMPARE(rig.face.eyebrow(), QStringLiteral("Long break · 0 of 4"));
        QCOMPARE(rig.face.marks(), 0);
        QCOMPARE(rig.face.doneText(), QStringLiteral("4 done today"));
    }

    // The card's click pauses a running timer and resumes it from what was left; every change
    // of the timer tells the views.
    void clickPausesAndResumes()
    {
        Rig rig;
        // Created after the rig has attached the timer, so only signals from the clicks onwards
        // are counted.
        QSignalSpy changed(&rig.face, &TimerFace::changed);
        rig.face.primary();
        QVERIFY(rig.face.running());
        rig.clock.advance(100);
        rig.face.primary();
        QVERIFY(rig.face.paused());
        QCOMPARE(rig.face.countdown(), QStringLiteral("23:20"));
        rig.clock.advance(50);
        rig.face.primary();
        // 1500 - 100 = 1400 s, the 23:20 seen above; the 50 s spent paused have taken nothing off.
        QCOMPARE(rig.timer.timeLeft(), 1400.0);
        // A lower bound, one signal for each of the three clicks, because the face may also signal
        // at other moments while the timer runs.
        QVERIFY(changed.count() >= 3);
    }
};

// Runs on a QCoreApplication, without a display; QColor is a plain value type and needs no GUI
// application.
QTEST_GUILESS_MAIN(TimerFaceTest)
#include "TimerFaceTest.moc"

/*
 * Drives PomodoroTimer with a hand-stepped clock, fake sounds and a defaults store, so that
 * minutes and days pass without waiting. Rig owns these and the timer; a relaunch destroys the
 * timer and builds another over the same store and clock, so what carries over is what the old one
 * had stored. Tests reach a starting state either by driving the timer and advancing the clock, or
 * by writing the stored keys and then relaunching. The checks read phase, state, count, text,
 * stored keys, sounds played and how many calls the clock still has scheduled.
 */
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Core/ReferenceDate.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeSystemSounds.h"
#include "Support/SteppedClock.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Phase = PomodoroTimer::Phase;

namespace {

// A timer over its defaults, clock and sounds, made again as a relaunch would.
struct Rig {
    // Members are built in this order and destroyed in reverse. The timer is given these three, so
    // they must stay above it to exist before it and outlive it.
    Defaults defaults{QString()};
    SteppedClock clock;
    FakeSystemSounds sounds;
    std::unique_ptr<PomodoroTimer> timer = make();

    std::unique_ptr<PomodoroTimer> make()
    {
        return std::make_unique<PomodoroTimer>(defaults, clock, sounds);
    }
    // Leaves the store, the clock's time and the recorded sounds alone. A reference taken from
    // *timer beforehand dangles afterwards, so tests go back through rig.timer.
    void relaunch()
    {
        // The old timer goes first. With the assignment alone, make() would run while it still
        // lived, and two timers would share one store and one clock.
        timer.reset();
        timer = make();
    }
    QString today() const { return clock.now().date().toString(Qt::ISODate); }
    // Gives an offset the form of timerEndsAt: -5 is an end five seconds ago. The cast drops
    // anything below a millisecond.
    double secondsFromNow(double seconds) const
    {
        return ReferenceDate::seconds(clock.now().addMSecs(qint64(seconds * 1000)));
    }
};

QString state(const PomodoroTimer& timer)
{
    return timer.isRunning() ? QStringLiteral("running")
         : timer.isPaused()  ? QStringLiteral("paused")
                             : QStringLiteral("idle");
}

} // namespace

class PomodoroTimerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a stored length reads back as: only whole minutes from one up count.
    void storedLengths_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("work");
        QTest::newRow("nothing stored") << QJsonValue() << 25;
        QTest::newRow("a length") << QJsonValue(50) << 50;
        QTest::newRow("zero") << QJsonValue(0) << 25;
        QTest::newRow("negative") << QJsonValue(-5) << 25;
        // Not cut to 12: the fraction discards the whole value.
        QTest::newRow("a fraction") << QJsonValue(12.5) << 25;
        QTest::newRow("text") << QJsonValue(QStringLiteral("30")) << 25;
        // 1e12 is whole and positive but far above 2147483647, the largest 32-bit int, so the
        // default is read.
        QTest::newRow("beyond an int") << QJsonValue(1e12) << 25;
    }
    void storedLengths()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, work);
        Rig rig;
        if (!stored.isUndefined())
            rig.defaults.setValue(QStringLiteral("timerWorkMinutes"), stored);
        // The first timer was built before the key was written, so a second one has to read it.
        rig.relaunch();
        QCOMPARE(rig.timer->workMinutes(), work);
        QCOMPARE(rig.timer->shortBreakMinutes(), 5);
        QCOMPARE(rig.timer->longBreakMinutes(), 15);
    }

    // Setting a length stores all three, tells only on a change, and a new timer reads them.
    void settingSavesAndSurvives()
    {
        Rig rig;
        PomodoroTimer& timer = *rig.timer;
        QSignalSpy work(&timer, &PomodoroTimer::workMinutesChanged);
        QSignalSpy shortBreak(&timer, &PomodoroTimer::shortBreakMinutesChanged);
        QSignalSpy longBreak(&timer, &PomodoroTimer::longBreakMinutesChanged);

        // 25 is the length already in use, so nothing is told, yet the call still writes: the
        // store then holds the long break and the phase too, though neither was set.
        timer.setWorkMinutes(25);
        QCOMPARE(work.count(), 0);
        QCOMPARE(rig.defaults.integerValue(QStringLiteral("timerWorkMinutes")), 25);
        QCOMPARE(rig.defaults.integerValue(QStringLiteral("timerLongBreakMinutes")), 15);
        QCOMPARE(rig.defaults.stringValue(QStringLiteral("timerPhase")), QStringLiteral("work"));

        timer.setWorkMinutes(45);
        timer.setShortBreakMinutes(7);
        timer.setLongBreakMinutes(30);
        timer.setLongBreakMinutes(0); // ignored
        QCOMPARE(work.count(), 1);
        QCOMPARE(shortBreak.count(), 1);
        // Still one: the zero told nothing and did not replace 30, as the relaunch below confirms.
        QCOMPARE(longBreak.count(), 1);

        rig.relaunch();
        QCOMPARE(rig.timer->workMinutes(), 45);
        QCOMPARE(rig.timer->shortBreakMinutes(), 7);
        QCOMPARE(rig.timer->longBreakMinutes(), 30);
    }

    // A fresh install: idle work, nothing done, no text, and no ticker.
    void freshStart()
    {
        Rig rig;
        QCOMPARE(rig.timer->phase(), Phase::work);
        QCOMPARE(state(*rig.timer), QStringLiteral("idle"));
        QCOMPARE(rig.timer->doneToday(), 0);
        QCOMPARE(rig.timer->timeLeft(), 1500.0);
        QVERIFY(!rig.timer->menuBarText());
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }

    // A running work phase runs out: "Glass", counted, the short break runs at once; at its end
    // "Hero" and idle work. The text follows each second, and the ticker goes with the run.
    void phasesFollowEachOther()
    {
        Rig rig;
        PomodoroTimer& timer = *rig.timer;
        timer.start();
        QCOMPARE(timer.menuBarText(), QStringLiteral("25:00"));
        QCOMPARE(rig.clock.scheduledCount(), 1);
        // Made after start(), so the change to 25:00 is not counted and the one second below gives
        // exactly one.
        QSignalSpy text(&timer, &PomodoroTimer::menuBarTextChanged);
        rig.clock.advance(1);
        QCOMPARE(timer.menuBarText(), QStringLiteral("24:59"));
        QCOMPARE(text.count(), 1);

        // With the second already spent this makes 1500, the exact end of the phase. The break
        // starts at that moment, so its text shows the full 5:00.
        rig.clock.advance(1499);
        QCOMPARE(rig.sounds.events, QStringList({"load Glass", "play Glass"}));
        QCOMPARE(timer.doneToday(), 1);
        QCOMPARE(timer.doneDay(), rig.today());
        QCOMPARE(timer.phase(), Phase::shortBreak);
        QCOMPARE(state(timer), QStringLiteral("running"));
        QCOMPARE(timer.menuBarText(), QStringLiteral("5:00"));

        rig.sounds.events.clear();
        rig.clock.advance(300);
        QCOMPARE(rig.sounds.events, QStringList({"load Hero", "play Hero"}));
        QCOMPARE(timer.phase(), Phase::work);
        QCOMPARE(state(timer), QStringLiteral("idle"));
        QVERIFY(!timer.menuBarText());
        QCOMPARE(rig.clock.scheduledCount(), 0);
        // A finished break adds nothing to the count.
        QCOMPARE(timer.doneToday(), 1);
    }

    // Resting (the screens blanked, or the seconds shown nowhere), a running phase wakes nobody
    // each second: its text stays until the state changes, yet the phase ends on time with its
    // sound and the break starts. Waking brings the text up to date at once and the seconds tick
    // again.
    void restingWaitsOnlyForTheEnd_data()
    {
        QTest::addColumn<bool>("blanked");
        QTest::newRow("screens blanked") << true;
        QTest::newRow("seconds shown nowhere") << false;
    }
    void restingWaitsOnlyForTheEnd()
    {
        QFETCH(bool, blanked);
        Rig rig;
        PomodoroTimer& timer = *rig.timer;
        // Two ways into the same resting state. setSecondsShown takes the opposite sense, hence
        // the negation.
        const auto rest = [&timer, blanked](bool resting) {
            if (blanked)
                timer.setResting(resting);
            else
                timer.setSecondsShown(!resting);
        };
        timer.start();
        QSignalSpy text(&timer, &PomodoroTimer::menuBarTextChanged);
        rest(true);
        // The one call left is for the end of the phase; the wake-up each second is gone.
        QCOMPARE(rig.clock.scheduledCount(), 1);
        rig.clock.advance(600);
        QCOMPARE(text.count(), 0);
        // The text lags by ten minutes while the time itself runs on: 1500 less 600 leaves the 900
        // seconds shown as 15:00 on waking.
        QCOMPARE(timer.menuBarText(), QStringLiteral("25:00"));

        rest(false);
        QCOMPARE(timer.menuBarText(), QStringLiteral("15:00"));
        QCOMPARE(text.count(), 1);
        rig.clock.advance(1);
        QCOMPARE(timer.menuBarText(), QStringLiteral("14:59"));

        rest(true);
        text.clear();
        // 601 seconds are gone and 899 more make 1500, so the phase ends at rest. The new phase
        // brings the one text change, to 5:00.
        rig.clock.advance(899);
        QCOMPARE(rig.sounds.events, QStringList({"load Glass", "play Glass"}));
        QCOMPARE(timer.phase(), Phase::shortBreak);
        QCOMPARE(state(timer), QStringLiteral("running"));
        QCOMPARE(timer.menuBarText(), QStringLiteral("5:00"));
        QCOMPARE(text.count(), 1);
        // One second short of the break's end: the text stays at 5:00, and the single call still
        // waiting is for that end.
        rig.clock.advance(299);
        QCOMPARE(text.count(), 1);
        QCOMPARE(rig.clock.scheduledCount(), 1);

        // Pausing changes the state, so it refreshes the text even at rest, to the one second
        // left, and cancels the call for the end.
        timer.pause();
        QCOMPARE(rig.clock.scheduledCount(), 0);
        QCOMPARE(timer.menuBarText(), QStringLiteral("0:01"));
    }

    // Every fourth work phase finished on a day brings the long break; a missing sound is
    // skipped.
    void fourthWorkPhaseBringsTheLongBreak()
    {
        Rig rig;
        rig.sounds.missing = {QStringLiteral("Glass")};
        PomodoroTimer& timer = *rig.timer;
        timer.setWorkMinutes(1);
        QList<Phase> breaks;
        // Two rounds of four show that the long break comes back: it falls where the count reaches
        // 4 and 8, at i = 3 and i = 7.
        for (int i = 0; i < 8; ++i) {
            timer.start();
            rig.clock.advance(60);
            breaks.append(timer.phase());
            timer.skip(); // the break, running, gives way to work at once
            // Returns the running work phase to idle, so the next start() begins with the full
            // minute. Neither skip nor reset counts, which leaves eight finished phases as the
            // total.
            timer.reset();
        }
        const QList<Phase> expected{Phase::shortBreak, Phase::shortBreak, Phase::shortBreak,
                                    Phase::longBreak,  Phase::shortBreak, Phase::shortBreak,
                                    Phase::shortBreak, Phase::longBreak};
        QCOMPARE(breaks, expected);
        QCOMPARE(timer.doneToday(), 8);
    }

    // Skip ends a phase without counting it and starts the next one, except idle work reached
    // from a break that was not running.
    void skip_data()
    {
        QTest::addColumn<QString>("before"); // the phase and how it stands
        QTest::addColumn<int>("done");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("after");
        QTest::newRow("running work") << "work running" << 0 << Phase::shortBreak << "running";
        // Finishing this phase would make four and bring the long break; skipping leaves the count
        // at 3, so the short break follows.
        QTest::newRow("the fourth, running") << "work running" << 3 << Phase::shortBreak
                                             << "running";
        QTest::newRow("idle work") << "work idle" << 0 << Phase::shortBreak << "running";
        QTest::newRow("paused work") << "work paused" << 0 << Phase::shortBreak << "running";
        QTest::newRow("paused break") << "shortBreak paused" << 0 << Phase::work << "idle";
        QTest::newRow("idle long break") << "longBreak idle" << 0 << Phase::work << "idle";
        QTest::newRow("running break") << "shortBreak running" << 0 << Phase::work << "running";
    }
    void skip()
    {
        QFETCH(QString, before);
        QFETCH(int, done);
        QFETCH(Phase, phase);
        QFETCH(QString, after);
        Rig rig;
        const QStringList parts = before.split(QLatin1Char(' '));
        rig.defaults.setString(QStringLiteral("timerPhase"), parts[0]);
        rig.defaults.setInteger(QStringLiteral("timerDoneToday"), done);
        // The day must be the clock's today, or the timer would take the count as an old one and
        // start from 0.
        rig.defaults.setString(QStringLiteral("timerDoneDay"), rig.today());
        // The state is not stored as such: an end time makes the timer running, a remainder makes
        // it paused, and with neither key it is idle.
        if (parts[1] == QLatin1String("running"))
            rig.defaults.setNumber(QStringLiteral("timerEndsAt"), rig.secondsFromNow(30));
        else if (parts[1] == QLatin1String("paused"))
            rig.defaults.setNumber(QStringLiteral("timerPausedLeft"), 30);
        rig.relaunch();
        QCOMPARE(rig.timer->phaseName() + ' ' + state(*rig.timer), before);

        rig.timer->skip();
        QCOMPARE(rig.timer->phase(), phase);
        QCOMPARE(state(*rig.timer), after);
        QCOMPARE(rig.timer->doneToday(), done);
        // The 30 seconds left of the skipped phase must not carry over: the next one has its full
        // length. The clock has not moved, so exact equality holds.
        if (after == QLatin1String("running"))
            QCOMPARE(rig.timer->timeLeft(), rig.timer->length(phase));
        // A skipped phase plays no sound, unlike one that runs out.
        QVERIFY(rig.sounds.events.isEmpty());
    }

    // Pause keeps what is left; a relaunch finds it paused; start resumes from there.
    void pauseSurvivesARelaunch()
    {
        Rig rig;
        rig.timer->start();
        rig.clock.advance(10);
        rig.timer->pause();
        QCOMPARE(rig.clock.scheduledCount(), 0);
        rig.clock.advance(600); // paused time does not count
        rig.relaunch();
        QCOMPARE(state(*rig.timer), QStringLiteral("paused"));
        // 1500 less the 10 seconds run. Counting the pause as well would have left 890.
        QCOMPARE(rig.timer->timeLeft(), 1490.0);
        QCOMPARE(rig.timer->menuBarText(), QStringLiteral("24:50"));
        rig.timer->start();
        QCOMPARE(state(*rig.timer), QStringLiteral("running"));
        // The end is worked out anew from the clock on resuming. The state is checked first
        // because the end is dereferenced here.
        QCOMPARE(*rig.timer->endsAt(), rig.clock.now().addSecs(1490));
        QVERIFY(!rig.defaults.contains(QStringLiteral("timerPausedLeft")));
    }

    // What a relaunch finds, from the stored state.
    void relaunch_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QJsonValue>("endsIn"); // seconds from now; undefined: no end stored
        QTest::addColumn<QJsonValue>("pausedLeft");
        QTest::addColumn<int>("storedDone");
        QTest::addColumn<bool>("storedToday");
        QTest::addColumn<Phase>("expectedPhase");
        QTest::addColumn<QString>("expectedState");
        QTest::addColumn<int>("expectedDone");

        QTest::newRow("running, end ahead") << "work" << QJsonValue(120) << QJsonValue() << 1
                                            << true << Phase::work << "running" << 1;
        // Ended 5 seconds ago with 3 done today: the phase still counts, 3 + 1 = 4, so the long
        // break is due, but it waits idle instead of running at once.
        QTest::newRow("work ran out, 3 done") << "work" << QJsonValue(-5) << QJsonValue() << 3
                                              << true << Phase::longBreak << "idle" << 4;
        // The stored 3 belong to another day, so they are dropped before the finished phase
        // counts. That gives 1, and a short break.
        QTest::newRow("work ran out on another day")
            << "work" << QJsonValue(-5) << QJsonValue() << 3 << false << Phase::shortBreak
            << "idle" << 1;
        QTest::newRow("break ran out") << "shortBreak" << QJsonValue(-60) << QJsonValue() << 2
                                       << true << Phase::work << "idle" << 2;
        // The unusable end does not discard the rest: the remainder of 42 is still read and makes
        // the phase paused.
        QTest::newRow("an end that is no date")
            << "work" << QJsonValue(QStringLiteral("soon")) << QJsonValue(42) << 0 << true
            << Phase::work << "paused" << 0;
        QTest::newRow("a remainder that is no number")
            << "longBreak" << QJsonValue() << QJsonValue(QStringLiteral("x")) << 0 << true
            << Phase::longBreak << "idle" << 0;
        QTest::newRow("a phase of no name") << "coffee" << QJsonValue() << QJsonValue() << 2
                                            << true << Phase::work << "idle" << 2;
        QTest::newRow("yesterday's count") << "work" << QJsonValue() << QJsonValue() << 3
                                           << false << Phase::work << "idle" << 0;
    }
    void relaunch()
    {
        QFETCH(QString, phase);
        QFETCH(QJsonValue, endsIn);
        QFETCH(QJsonValue, pausedLeft);
        QFETCH(int, storedDone);
        QFETCH(bool, storedToday);
        QFETCH(Phase, expectedPhase);
        QFETCH(QString, expectedState);
        QFETCH(int, expectedDone);
        Rig rig;
        rig.defaults.setString(QStringLiteral("timerPhase"), phase);
        // A number is an offset and becomes a point on the stepped clock, so the rows need no
        // fixed date. Text goes into the store as it stands, to test a value of the wrong type.
        if (endsIn.isDouble())
            rig.defaults.setNumber(QStringLiteral("timerEndsAt"),
                                   rig.secondsFromNow(endsIn.toDouble()));
        else if (!endsIn.isUndefined())
            rig.defaults.setValue(QStringLiteral("timerEndsAt"), endsIn);
        if (!pausedLeft.isUndefined())
            rig.defaults.setValue(QStringLiteral("timerPausedLeft"), pausedLeft);
        rig.defaults.setInteger(QStringLiteral("timerDoneToday"), storedDone);
        // The fixed day has to differ from the stepped clock's own, or the rows with an old count
        // would test today's count.
        rig.defaults.setString(QStringLiteral("timerDoneDay"),
                               storedToday ? rig.today() : QStringLiteral("2026-03-01"));
        rig.relaunch();

        QCOMPARE(rig.timer->phase(), expectedPhase);
        QCOMPARE(state(*rig.timer), expectedState);
        QCOMPARE(rig.timer->doneToday(), expectedDone);
        QCOMPARE(rig.clock.scheduledCount(), expectedState == QLatin1String("running") ? 1 : 0);
        QVERIFY(rig.sounds.events.isEmpty()); // a phase that ran out meanwhile ends silently
        // What it settled on is what a further relaunch finds.
        rig.relaunch();
        QCOMPARE(rig.timer->phase(), expectedPhase);
        QCOMPARE(state(*rig.timer), expectedState);
    }

    // The first work phase counted on a new day starts the count again.
    void countStartsAgainOnANewDay()
    {
        Rig rig;
        rig.timer->setWorkMinutes(1);
        for (int i = 0; i < 3; ++i) {
            rig.timer->start();
            rig.clock.advance(60);
            // The finished phase has left a short break running. Reset returns to idle work, so no
            // phase is under way when the clock jumps a day below.
            rig.timer->reset();
        }
        QCOMPARE(rig.timer->doneToday(), 3);
        rig.clock.advance(24 * 3600);
        QCOMPARE(rig.timer->doneToday(), 3); // not cleared by itself
        rig.timer->start();
        rig.clock.advance(60);
        // Had the 3 been carried on, this would be 4 and the break a long one. The change of day
        // takes effect when a phase is counted.
        QCOMPARE(rig.timer->doneToday(), 1);
        QCOMPARE(rig.timer->doneDay(), rig.today());
        QCOMPARE(rig.timer->phase(), Phase::shortBreak);
    }

    // Reset from a paused long break: idle work, the count kept.
    void resetKeepsTheCount()
    {
        Rig rig;
        rig.defaults.setString(QStringLiteral("timerPhase"), QStringLiteral("longBreak"));
        rig.defaults.setNumber(QStringLiteral("timerPausedLeft"), 200);
        rig.defaults.setInteger(QStringLiteral("timerDoneToday"), 4);
        rig.defaults.setString(QStringLiteral("timerDoneDay"), rig.today());
        rig.relaunch();
        rig.timer->reset();
        QCOMPARE(rig.timer->phase(), Phase::work);
        QCOMPARE(state(*rig.timer), QStringLiteral("idle"));
        QCOMPARE(rig.timer->doneToday(), 4);
        QVERIFY(!rig.timer->menuBarText());
    }

    // A new length shows at once while idle; a running phase keeps its end.
    void lengthChanges()
    {
        Rig rig;
        rig.timer->setWorkMinutes(30);
        QCOMPARE(rig.timer->timeLeft(), 1800.0);
        rig.timer->start();
        rig.clock.advance(100);
        // The end was fixed at start, 1800 seconds on. After 100 seconds 1700 are left, shown as
        // 28:20, whatever the new length is.
        rig.timer->setWorkMinutes(10);
        QCOMPARE(rig.timer->timeLeft(), 1700.0);
        QCOMPARE(rig.timer->menuBarText(), QStringLiteral("28:20"));
    }
};

// Supplies main() with a core application and no GUI. The class is declared in a .cpp, so its moc
// output has to be included after it.
QTEST_GUILESS_MAIN(PomodoroTimerTest)
#include "PomodoroTimerTest.moc"

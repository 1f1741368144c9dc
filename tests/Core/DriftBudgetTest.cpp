/*
 * Tests how time is tallied against a mode's daily budget, on a clock stepped by hand so that no
 * test waits for real time. A `Rig` owns the clock, the stored defaults, a fake idle time and the
 * budget under test. A test stores earlier tallies if it needs them, makes the budget, sets the
 * idle time and advances the clock, which fires a tick every 5 s. A tick that counts adds to two
 * tallies: the time in the current mode, and the time used of the mode being spent if that one has
 * a budget. Both are kept in the defaults under the day they belong to, so a second budget on the
 * same defaults can check what was saved.
 */
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeInputIdleTime.h"
#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The id is fixed because `answersFromTheTimeUsed` stores its tally under "social"; a budget finds
// a mode's time by this id.
Mode budgeted(double dailyBudget)
{
    Mode mode;
    mode.id = QStringLiteral("social");
    mode.dailyBudget = dailyBudget;
    return mode;
}

using Seconds = QHash<QString, double>;

// A budget over stepped time, with "social" (a 600 s budget) and "work" (none) for its hooks
// to name.
struct Rig {
    // Local time, because a tally belongs to the user's calendar day. Starting at 9:00 keeps the
    // short runs of the tests well away from midnight; only `startsTheNewDayAfresh` passes a later
    // start.
    explicit Rig(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime))
        : clock(std::move(start))
    {
        social.id = QStringLiteral("social");
        social.dailyBudget = 600;
        work.id = QStringLiteral("work");
    }
    // Today's stored tallies, before the budget is made.
    void store(const Seconds& used, const Seconds& inMode = {})
    {
        // The day goes in with the tallies: without today's stamp they would count as another
        // day's and be dropped, as the "yesterday" row of the restore test shows.
        defaults.setString(QStringLiteral("driftBudgetDay"), DriftBudget::today(clock.now()));
        defaults.setValue(QStringLiteral("driftBudgetUsed"), object(used));
        defaults.setValue(QStringLiteral("timeInModeToday"), object(inMode));
    }
    // Makes the budget with `current` and `spending` naming a mode by id ("": none).
    DriftBudget& make(const QString& currentID, const QString& spendingID)
    {
        // The hooks capture the ids by value, since the parameters are gone when the hooks run,
        // and `this` by pointer, so a Rig has to stay where it was made. They look the mode up
        // again at each call.
        budget = std::make_unique<DriftBudget>(defaults, clock, idle);
        budget->current = [this, currentID] { return mode(currentID); };
        budget->spending = [this, spendingID] { return mode(spendingID); };
        budget->onUsedUp = [this](const Mode& mode) { usedUp.append(mode.id); };
        return *budget;
    }
    // An id that is neither "social" nor "work" gives no mode. The tables use "" for this, to say
    // that there is no current mode or that nothing is being spent.
    std::optional<Mode> mode(const QString& id) const
    {
        if (id == social.id)
            return social;
        if (id == work.id)
            return work;
        return std::nullopt;
    }
    // The stored form of a tally: one JSON number of seconds for each mode id.
    static QJsonObject object(const Seconds& map)
    {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), it.value());
        return object;
    }

    // The order matters for teardown. Members are destroyed from the last to the first, so the
    // budget goes before the idle time, defaults and clock it was built on.
    SteppedClock clock;
    Defaults defaults{QString()};
    FakeInputIdleTime idle;
    Mode social;
    Mode work;
    std::unique_ptr<DriftBudget> budget;
    QStringList usedUp;
};

} // namespace

// Qt Test calls a `_data` slot first, then the slot of the same name once for each row. The rigs
// and budgets are locals, so no row sees what an earlier one counted. `Q_OBJECT` in a .cpp file
// needs the generated .moc included at the end.
class DriftBudgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersFromTheTimeUsed_data();
    void answersFromTheTimeUsed();
    void restoresOnlyTodaysWellFormedTallies_data();
    void restoresOnlyTodaysWellFormedTallies();
    void countsWhileTheUserIsAtTheMachine_data();
    void countsWhileTheUserIsAtTheMachine();
    void asksTheIdleTimeOnlyWhenATickCounts_data();
    void asksTheIdleTimeOnlyWhenATickCounts();
    void asksOnlyWhenTheIdleTimeCouldHaveReachedTheLimit_data();
    void asksOnlyWhenTheIdleTimeCouldHaveReachedTheLimit();
    void waitsForInputWhileTheUserIsAway();
    void asksAgainAfterASleep();
    void countsAGapBetweenTicksWithinBounds_data();
    void countsAGapBetweenTicksWithinBounds();
    void announcesABudgetOnceWhenItRunsOut_data();
    void announcesABudgetOnceWhenItRunsOut();
    void startsTheNewDayAfresh();
};

void DriftBudgetTest::answersFromTheTimeUsed_data()
{
    QTest::addColumn<double>("budget");
    QTest::addColumn<std::optional<double>>("used"); // none: nothing counted
    QTest::addColumn<bool>("usedUp");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("remaining");

    using Used = std::optional<double>;
    QTest::newRow("nothing counted") << 600.0 << Used() << false << 0.0 << 600.0;
    QTest::newRow("5 s left") << 600.0 << Used(595) << false << 595.0 / 600 << 5.0;
    QTest::newRow("just used up") << 600.0 << Used(600) << true << 1.0 << 0.0;
    // 900 s of 600 would be a fraction of 1.5 with -300 s remaining; the answers stop at 1 and 0.
    QTest::newRow("past the budget") << 600.0 << Used(900) << true << 1.0 << 0.0;
    // A budget of zero or less means there is none: however much time is stored, the mode isn't
    // used up, and both its fraction and its remaining time are 0.
    QTest::newRow("no budget") << 0.0 << Used(50) << false << 0.0 << 0.0;
    QTest::newRow("a negative budget") << -10.0 << Used(5) << false << 0.0 << 0.0;
}

void DriftBudgetTest::answersFromTheTimeUsed()
{
    QFETCH(double, budget);
    QFETCH(std::optional<double>, used);
    QFETCH(bool, usedUp);
    QFETCH(double, fraction);
    QFETCH(double, remaining);

    SteppedClock clock;
    Defaults defaults{QString()};
    defaults.setString(QStringLiteral("driftBudgetDay"), DriftBudget::today(clock.now()));
    // A large tally of another mode is present in each row, so an answer that added up the modes,
    // or took the wrong one, would show 10000 s and fail.
    QJsonObject stored{{QStringLiteral("other"), 10000.0}};
    if (used)
        stored.insert(QStringLiteral("social"), *used);
    defaults.setValue(QStringLiteral("driftBudgetUsed"), stored);

    FakeInputIdleTime idle;
    DriftBudget drift(defaults, clock, idle);
    const Mode mode = budgeted(budget);
    QCOMPARE(drift.isUsedUp(mode), usedUp);
    // QCOMPARE allows doubles a tiny relative difference, which suits 595/600. A 0 in the table is
    // matched only by an exact 0.
    QCOMPARE(drift.fraction(mode), fraction);
    QCOMPARE(drift.remaining(mode), remaining);
}

void DriftBudgetTest::restoresOnlyTodaysWellFormedTallies_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QByteArray>("used");
    QTest::addColumn<bool>("restored");

    QTest::newRow("today") << 0 << QByteArray(R"({"social": 30, "work": 12.5})") << true;
    QTest::newRow("yesterday") << 1 << QByteArray(R"({"social": 30})") << false;
    // One bad value drops the whole tally: the valid 30 s of "social" aren't kept either.
    QTest::newRow("one value no number")
        << 0 << QByteArray(R"({"social": 30, "work": "12"})") << false;
    QTest::newRow("not a dictionary") << 0 << QByteArray(R"([30])") << false;
}

void DriftBudgetTest::restoresOnlyTodaysWellFormedTallies()
{
    QFETCH(int, daysAgo);
    QFETCH(QByteArray, used);
    QFETCH(bool, restored);

    SteppedClock clock;
    Defaults defaults{QString()};
    // The day is taken from the stepped clock, not the real date, so "yesterday" means 1 March for
    // a clock on 2 March, whenever the test runs.
    defaults.setString(QStringLiteral("driftBudgetDay"),
                       DriftBudget::today(clock.now().addDays(-daysAgo)));
    const QJsonDocument document = QJsonDocument::fromJson(used);
    defaults.setValue(QStringLiteral("driftBudgetUsed"),
                      document.isObject() ? QJsonValue(document.object())
                                          : QJsonValue(document.array()));

    FakeInputIdleTime idle;
    DriftBudget drift(defaults, clock, idle);
    // What the "today" row holds. The other rows expect an empty tally, not a partial one.
    const QHash<QString, double> expected = {{QStringLiteral("social"), 30},
                                             {QStringLiteral("work"), 12.5}};
    QCOMPARE(drift.used(), (restored ? expected : QHash<QString, double>()));
}

void DriftBudgetTest::countsWhileTheUserIsAtTheMachine_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("spending");
    QTest::addColumn<std::optional<double>>("idle"); // seconds since the last input
    QTest::addColumn<Seconds>("inMode");             // after three ticks
    QTest::addColumn<Seconds>("used");

    using Idle = std::optional<double>;
    // Empty, not zero: a mode that counted nothing has no entry at all, and an entry of 0 s would
    // fail the comparison.
    const Seconds none;
    QTest::newRow("in a budgeted mode") << "social" << "social" << Idle(0)
                                        << Seconds{{"social", 15}} << Seconds{{"social", 15}};
    // The two tallies part here. Three ticks in "work" while spending "social" give 15 s in the
    // mode "work" and 15 s used of "social".
    QTest::newRow("drifting into a budgeted mode")
        << "work" << "social" << Idle(0) << Seconds{{"work", 15}} << Seconds{{"social", 15}};
    QTest::newRow("spending a mode without a budget")
        << "work" << "work" << Idle(0) << Seconds{{"work", 15}} << none;
    QTest::newRow("nothing spent") << "work" << "" << Idle(0) << Seconds{{"work", 15}} << none;
    QTest::newRow("no current mode") << "" << "social" << Idle(0) << none
                                     << Seconds{{"social", 15}};
    // The limit is 120 s and belongs to being away: 119 s still counts, 120 s doesn't.
    QTest::newRow("input 119 s ago") << "social" << "social" << Idle(119)
                                     << Seconds{{"social", 15}} << Seconds{{"social", 15}};
    QTest::newRow("away for 120 s") << "social" << "social" << Idle(120) << none << none;
    // With no answer about the idle time the user is taken to be present, so the time counts.
    QTest::newRow("idle time unknown") << "social" << "social" << Idle()
                                       << Seconds{{"social", 15}} << Seconds{{"social", 15}};
}

void DriftBudgetTest::countsWhileTheUserIsAtTheMachine()
{
    QFETCH(QString, current);
    QFETCH(QString, spending);
    QFETCH(std::optional<double>, idle);
    QFETCH(Seconds, inMode);
    QFETCH(Seconds, used);

    Rig rig;
    rig.idle.idle = idle;
    DriftBudget& budget = rig.make(current, spending);
    // Just short of the first tick at 5 s, so nothing may be counted yet. The next step reaches 15
    // s and fires the ticks at 5, 10 and 15 s.
    rig.clock.advance(4.9);
    QCOMPARE(budget.inMode(), Seconds());
    rig.clock.advance(10.1);
    QCOMPARE(budget.inMode(), inMode);
    QCOMPARE(budget.used(), used);

    // What counted is kept for a later start on the same day.
    const DriftBudget restored(rig.defaults, rig.clock, rig.idle);
    QCOMPARE(restored.inMode(), inMode);
    QCOMPARE(restored.used(), used);
}

void DriftBudgetTest::asksTheIdleTimeOnlyWhenATickCounts_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("spending");
    QTest::addColumn<int>("asked"); // in three ticks, the user at the machine

    QTest::newRow("no mode") << ""
                             << "" << 0;
    // "work" has no budget and no mode is current, so neither tally would change and the idle time
    // doesn't matter.
    QTest::newRow("spending a mode without a budget") << ""
                                                      << "work" << 0;
    // The first answer (input just now) covers the next two ticks.
    QTest::newRow("in a mode") << "work"
                               << "" << 1;
    QTest::newRow("spending a budget") << ""
                                       << "social" << 1;
}

// Asking for the idle time is a round trip to the X server; a tick with nothing to count
// doesn't ask.
void DriftBudgetTest::asksTheIdleTimeOnlyWhenATickCounts()
{
    QFETCH(QString, current);
    QFETCH(QString, spending);
    QFETCH(int, asked);

    Rig rig;
    rig.make(current, spending);
    // Ticks at 5, 10 and 15 s. An idle time of 0 at 5 s can be 10 s at most by the last one, far
    // below 120 s, so one question is enough.
    rig.clock.advance(15);
    QCOMPARE(rig.idle.asked, asked);
}

void DriftBudgetTest::asksOnlyWhenTheIdleTimeCouldHaveReachedTheLimit_data()
{
    QTest::addColumn<std::optional<double>>("idle"); // at the first tick; it then grows with time
    QTest::addColumn<bool>("canWatch");              // whether the platform tells of input
    QTest::addColumn<double>("counted");             // in 30 ticks
    QTest::addColumn<int>("asked");

    using Idle = std::optional<double>;
    // Away from the tick at 125 s on; a platform that can't watch is asked on every tick then.
    QTest::newRow("input just now") << Idle(0) << true << 120.0 << 2;
    // Asked on tick 1 and then on ticks 25 to 30, 7 times in all. The 24 ticks before 125 s count
    // 120 s.
    QTest::newRow("input just now, no watch") << Idle(0) << false << 120.0 << 7;
    // Asked at 5 s, then when 120 s could have passed (at 25 s): away.
    QTest::newRow("input 100 s ago") << Idle(100) << true << 20.0 << 2;
    // One question at 5 s, then one on each of the ticks 5 to 30: 1 + 26 = 27. Ticks 1 to 4 count
    // 20 s.
    QTest::newRow("input 100 s ago, no watch") << Idle(100) << false << 20.0 << 27;
    // 119 s at the first tick still counts. 5 s later the limit could have been passed, so the
    // second tick asks, hears 124 s and counts nothing.
    QTest::newRow("input 119 s ago") << Idle(119) << true << 5.0 << 2;
    QTest::newRow("away for 120 s") << Idle(120) << true << 0.0 << 1;
    QTest::newRow("away for 120 s, no watch") << Idle(120) << false << 0.0 << 30;
    // An unknown idle time gives nothing to reckon ahead from, so each of the 30 ticks asks, and
    // each one counts: 150 s.
    QTest::newRow("idle time unknown") << Idle() << true << 150.0 << 30;
}

// Input only lowers the idle time, so an answer below the limit tells how long it can't reach
// it; while the user is away, the platform tells of the next input instead.
void DriftBudgetTest::asksOnlyWhenTheIdleTimeCouldHaveReachedTheLimit()
{
    QFETCH(std::optional<double>, idle);
    QFETCH(bool, canWatch);
    QFETCH(double, counted);
    QFETCH(int, asked);

    Rig rig;
    rig.idle.canWatch = canWatch;
    DriftBudget& budget = rig.make(QStringLiteral("social"), QStringLiteral("social"));
    rig.idle.idle = idle;
    for (int tick = 0; tick < 30; ++tick) {
        // The tick runs before the idle time grows, so tick n sees the row's value plus 5(n - 1)
        // seconds. Starting from 0, that is 120 s at tick 25. Growing it first would move the
        // limit one tick earlier.
        rig.clock.advance(5);
        if (rig.idle.idle)
            *rig.idle.idle += 5;
    }
    QCOMPARE(budget.inMode().value(QStringLiteral("social")), counted);
    QCOMPARE(budget.used().value(QStringLiteral("social")), counted);
    QCOMPARE(rig.idle.asked, asked);
}

void DriftBudgetTest::waitsForInputWhileTheUserIsAway()
{
    Rig rig;
    rig.idle.canWatch = true;
    rig.idle.idle = 200;
    DriftBudget& budget = rig.make(QStringLiteral("social"), QStringLiteral("social"));
    // Five ticks, but only the first asks. It hears 200 s, starts a watch for input, and the later
    // ticks wait for that instead of asking.
    rig.clock.advance(25);
    QCOMPARE(budget.used(), Seconds());
    QCOMPARE(rig.idle.asked, 1);
    QCOMPARE(rig.idle.watched, 1);

    // Back at 27 s: the next tick counts its 5 s, and no tick asks for the next 120 s.
    rig.clock.advance(2);
    // The input at 27 s also serves as a fresh idle time of 0, so the next question is due only
    // once 27 + 120 = 147 s have passed.
    rig.idle.input();
    rig.clock.advance(3);
    QCOMPARE(budget.used().value(QStringLiteral("social")), 5.0);
    // The ticks from 35 to 145 s are 23, worth 115 s; with the 5 s before they make 120. The last
    // is still short of 147 s, so none has asked.
    rig.clock.advance(115);
    QCOMPARE(budget.used().value(QStringLiteral("social")), 120.0);
    QCOMPARE(rig.idle.asked, 1);

    // Away again at 150 s; input after the budget is gone tells no one.
    rig.idle.idle = 123;
    // The tick at 150 s is the first past 147 s. It asks, hears the 123 s since the input at 27 s,
    // counts nothing and starts a second watch.
    rig.clock.advance(5);
    QCOMPARE(budget.used().value(QStringLiteral("social")), 120.0);
    QCOMPARE(rig.idle.asked, 2);
    QCOMPARE(rig.idle.watched, 2);
    // The watch is still pending here. Input that arrives now must not reach the destroyed budget.
    rig.budget.reset();
    rig.idle.input();
}

// The uptime may stand still while the machine sleeps; the idle time after it is asked afresh.
void DriftBudgetTest::asksAgainAfterASleep()
{
    Rig rig;
    DriftBudget& budget = rig.make(QStringLiteral("social"), QStringLiteral("social"));
    rig.clock.advance(5);
    QCOMPARE(rig.idle.asked, 1);
    // Only the wall clock jumps; by the uptime just 5 s pass until the next tick. The answer of 0
    // s would otherwise have covered the time up to 125 s, and the hour away would have been
    // missed.
    rig.clock.shiftWall(3600);
    rig.idle.idle = 3600;
    rig.clock.advance(5);
    QCOMPARE(rig.idle.asked, 2);
    QCOMPARE(budget.used().value(QStringLiteral("social")), 5.0);
}

void DriftBudgetTest::countsAGapBetweenTicksWithinBounds_data()
{
    QTest::addColumn<double>("wallStep"); // the wall clock's own step before the first tick
    QTest::addColumn<double>("idle");     // seconds since the last input at the first tick
    QTest::addColumn<double>("counted");  // by the first tick

    QTest::newRow("steady") << 0.0 << 0.0 << 5.0;
    // A gap is counted by the wall clock but held between 0 and 10 s. Here 3600 + 5 = 3605 s are
    // cut to 10.
    QTest::newRow("asleep for an hour") << 3600.0 << 0.0 << 10.0;
    // -3600 + 5 is below zero and counts as 0, so setting the clock back takes no time away. By 2
    // s only, -2 + 5 = 3 s are left to count.
    QTest::newRow("set back an hour") << -3600.0 << 0.0 << 0.0;
    QTest::newRow("set back 2 s") << -2.0 << 0.0 << 3.0;
    // The gap is long, but the idle time says the user was away for it, so not even the 10 s are
    // counted.
    QTest::newRow("away, then back") << 600.0 << 600.0 << 0.0;
}

void DriftBudgetTest::countsAGapBetweenTicksWithinBounds()
{
    QFETCH(double, wallStep);
    QFETCH(double, idle);
    QFETCH(double, counted);

    Rig rig;
    DriftBudget& budget = rig.make(QStringLiteral("social"), QStringLiteral("social"));
    rig.clock.shiftWall(wallStep);
    rig.idle.idle = idle;
    rig.clock.advance(5);
    QCOMPARE(budget.inMode().value(QStringLiteral("social")), counted);
    QCOMPARE(budget.used().value(QStringLiteral("social")), counted);

    // The next tick counts its own 5 s, whatever came before.
    rig.idle.idle = 0;
    // The first tick moves the start of the next gap even when it counted nothing. Otherwise the
    // hour or the 600 s from before would spill into this one.
    rig.clock.advance(5);
    QCOMPARE(budget.inMode().value(QStringLiteral("social")), counted + 5);
    QCOMPARE(budget.used().value(QStringLiteral("social")), counted + 5);
}

void DriftBudgetTest::announcesABudgetOnceWhenItRunsOut_data()
{
    QTest::addColumn<double>("stored"); // seconds used before the start
    QTest::addColumn<QStringList>("announced");

    // 595 + 5 reaches 600 exactly, and reaching the budget is enough to use it up.
    QTest::newRow("runs out on a tick") << 595.0 << QStringList{"social"};
    // The announcement belongs to crossing the limit. A budget that starts at 600 s has no
    // crossing left, so a restart doesn't announce it again.
    QTest::newRow("already used up at the start") << 600.0 << QStringList();
    QTest::newRow("far from its end") << 100.0 << QStringList();
}

void DriftBudgetTest::announcesABudgetOnceWhenItRunsOut()
{
    QFETCH(double, stored);
    QFETCH(QStringList, announced);

    Rig rig;
    rig.store({{QStringLiteral("social"), stored}});
    // The current mode is "work", so the announcement can only come from the mode being spent.
    DriftBudget& budget = rig.make(QStringLiteral("work"), QStringLiteral("social"));
    rig.clock.advance(5);
    QCOMPARE(budget.used().value(QStringLiteral("social")), stored + 5);
    QCOMPARE(rig.usedUp, announced);
    // Four more ticks past the limit: the time goes on counting to 620 s in the first row, with no
    // second announcement.
    rig.clock.advance(20);
    QCOMPARE(budget.used().value(QStringLiteral("social")), stored + 25);
    QCOMPARE(rig.usedUp, announced);
}

void DriftBudgetTest::startsTheNewDayAfresh()
{
    // 3 s before midnight, so the first tick falls at 00:00:02 on 3 March.
    Rig rig(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 57), Qt::LocalTime));
    rig.store({{QStringLiteral("social"), 300}, {QStringLiteral("old"), 20}},
              {{QStringLiteral("social"), 900}});
    DriftBudget& budget = rig.make(QStringLiteral("social"), QStringLiteral("social"));
    QCOMPARE(budget.used().value(QStringLiteral("social")), 300.0);

    // The tick after midnight empties both tallies, then counts into the new day.
    rig.clock.advance(5);
    // The whole 5 s go to the new day, though 3 of them passed before midnight. Comparing the full
    // tally also shows that "old" is gone and not left at 0.
    QCOMPARE(budget.used(), (Seconds{{QStringLiteral("social"), 5}}));
    QCOMPARE(budget.inMode(), (Seconds{{QStringLiteral("social"), 5}}));
    QCOMPARE(rig.defaults.stringValue(QStringLiteral("driftBudgetDay")),
             QStringLiteral("2026-03-03"));
    // The emptied tally is saved along with the new day; yesterday's seconds under today's stamp
    // would come back at the next start.
    QCOMPARE(rig.defaults.value(QStringLiteral("driftBudgetUsed")).toObject(),
             Rig::object({{QStringLiteral("social"), 5}}));
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(DriftBudgetTest)
#include "DriftBudgetTest.moc"

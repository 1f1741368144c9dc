/*
 * Checks the texts, flags and colours a GateViewModel derives from a gate, a mode engine, the
 * preferences and a drift budget, with no window drawn. A Rig seeds the stored values first, then
 * builds the engine, the budget and the model over them on a clock the test steps by hand, and
 * blocks an app that belongs to "read". One test runs a table of situations and compares what the
 * card answers in each. The other follows a single waiting switch through a tick, a second request
 * and a cancel. Input goes in through the rig's parts and is read back through the model.
 */
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Gate/GateViewModel.h"

#include "Support/FakeInputIdleTime.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/SteppedClock.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using Strictness = Preferences::Strictness;

Mode makeMode(const QString& id, const QString& name, Tint tint, double dailyBudget = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("book");
    mode.tint = tint;
    mode.dailyBudget = dailyBudget;
    return mode;
}

// The card's model over real parts: "focus" is current; "read" (the owner, a 90 s budget) and
// "chat" are the others. The owner's name holds "%2" so a text that fills its pattern twice shows.
struct Rig {
    // The defaults and the store are filled before the engine and the budget are built over them.
    // That is why those two and the model are pointers made in the body, not plain members.
    explicit Rig(double usedByOwner = 0)
    {
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            defaults.setBool(QString::fromLatin1(flag), true);
        store.save({makeMode("focus", "Focus", Tint::blue),
                    makeMode("read", "Reading %2", Tint::green, 90),
                    makeMode("chat", "Chat", Tint::pink)});
        // The stored day comes from the rig's own clock, the same one the budget gets, so the
        // seconds stored next to it count as today's.
        defaults.setString(QStringLiteral("driftBudgetDay"), DriftBudget::today(clock.now()));
        defaults.setValue(QStringLiteral("driftBudgetUsed"),
                          QJsonObject{{QStringLiteral("read"), usedByOwner}});
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        // Reads `wait` at each call, so a test can set it after the rig is built. The capture of
        // `this` ties the engine to this rig's address.
        engine->entryDelay = [this](const Mode&) { return wait; };
        budget = std::make_unique<DriftBudget>(defaults, clock, idle);
        model = std::make_unique<GateViewModel>(gate, *engine, preferences, *budget, clock);

        Gate::Blocked blocked;
        blocked.bundleID = QStringLiteral("reader");
        blocked.name = QStringLiteral("Reader");
        blocked.owner = *engine->modeWithID(QStringLiteral("read"));
        gate.setBlocked(blocked);
    }
    // The id must be one of the three saved above, since the lookup's result is dereferenced
    // unchecked.
    Mode mode(const char* id) const { return *engine->modeWithID(QString::fromLatin1(id)); }

    // Members go in reverse order: the model first, then the budget and the engine, and after them
    // the parts they were given. Keep anything they use declared above them.
    SteppedClock clock;
    Defaults defaults{QString()};
    ModeStore store{true};
    FakeSystemAppearance appearance;
    FakeInputIdleTime idle;
    Preferences preferences{defaults, appearance};
    Gate gate;
    double wait = 0;
    std::unique_ptr<ModeEngine> engine;
    std::unique_ptr<DriftBudget> budget;
    std::unique_ptr<GateViewModel> model;
};

} // namespace

// Each row and each test builds its own Rig, so no reason, used time or waiting switch carries
// over.
class GateViewModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decidesWhatTheCardAsks_data();
    void decidesWhatTheCardAsks();
    void countsDownWhileTheOwnersSwitchWaits();
};

void GateViewModelTest::decidesWhatTheCardAsks_data()
{
    // The column names must match the QFETCH names in the test, and the values of a row follow
    // this order.
    QTest::addColumn<Strictness>("strictness");
    QTest::addColumn<double>("used");    // seconds of the owner's 90 s budget
    QTest::addColumn<double>("wait");    // what the entry-delay rule gives the owner
    QTest::addColumn<QString>("pending"); // the mode a switch waits for; "" none
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("reasonRequired");
    QTest::addColumn<bool>("switchEnabled");
    QTest::addColumn<QString>("switchTitle");
    QTest::addColumn<bool>("usedUpLine");

    const QString go = QStringLiteral("Go to Reading %2");
    // The offer cuts 12.7 s down to 12, while the running countdown rounds the same wait up to
    // 0:13.
    const QString goWait = QStringLiteral("Go to Reading %2 (12s wait)");
    QTest::newRow("free switch") << Strictness::gentle << 0.0 << 0.0 << "" << ""
                                 << false << true << go << false;
    // Strict alone asks for nothing; the row with a wait below shows that it takes both.
    QTest::newRow("strict without a wait") << Strictness::strict << 0.0 << 0.0 << "" << ""
                                           << false << true << go << false;
    QTest::newRow("balanced with a wait") << Strictness::balanced << 0.0 << 12.7 << "" << ""
                                          << false << true << goWait << false;
    QTest::newRow("strict with a wait") << Strictness::strict << 0.0 << 12.7 << "" << ""
                                        << true << false << goWait << false;
    // Seven characters, but three once the blanks are left out, so the switch stays off. The next
    // row's eight letters are enough.
    QTest::newRow("three letters among blanks")
        << Strictness::strict << 0.0 << 12.7 << "" << "  abc  " << true << false << goWait
        << false;
    QTest::newRow("eight letters") << Strictness::strict << 0.0 << 12.7 << "" << "research"
                                   << true << true << goWait << false;
    // 90 of 90 s are used, so even gentle asks for a reason. At 89 s, in the next row, it no
    // longer does, though the wait still shows in the title.
    QTest::newRow("budget used up") << Strictness::gentle << 90.0 << 30.0 << "" << ""
                                    << true << false << "Go to Reading %2 (30s wait)" << true;
    QTest::newRow("budget nearly used up") << Strictness::gentle << 89.0 << 12.7 << "" << ""
                                           << false << true << goWait << false;
    // A switch waiting for a mode other than the owner changes nothing on the card: it still
    // offers the owner and asks for a reason.
    QTest::newRow("switch to another mode waits")
        << Strictness::strict << 0.0 << 12.7 << "chat" << "" << true << false << goWait << false;
    // Once the owner's own switch waits, no reason is asked for and the button stays on, although
    // strict and the used-up budget would each call for one. The used-up line remains.
    QTest::newRow("owner's switch waits, budget used up")
        << Strictness::strict << 90.0 << 12.7 << "read" << "" << false << true
        << "Switching in 0:13" << true;
}

void GateViewModelTest::decidesWhatTheCardAsks()
{
    QFETCH(Strictness, strictness);
    QFETCH(double, used);
    QFETCH(double, wait);
    QFETCH(QString, pending);
    QFETCH(QString, reason);
    QFETCH(bool, reasonRequired);
    QFETCH(bool, switchEnabled);
    QFETCH(QString, switchTitle);
    QFETCH(bool, usedUpLine);

    Rig rig(used);
    rig.preferences.setStrictness(strictness);
    rig.wait = wait;
    // Comes after the wait is set, so that the request meets the row's delay.
    if (!pending.isEmpty())
        rig.engine->requestSwitch(rig.mode(pending.toLatin1()));
    rig.gate.setReason(reason);

    const GateViewModel& model = *rig.model;
    QVERIFY(model.isShown());
    QCOMPARE(model.reasonRequired(), reasonRequired);
    QCOMPARE(model.switchEnabled(), switchEnabled);
    QCOMPARE(model.switchTitle(), switchTitle);
    QCOMPARE(model.isSwitching(), pending == QLatin1String("read"));
    // The 90 s budget is 1.5 minutes and reads as 1.
    QCOMPARE(model.usedUpLine(), usedUpLine ? QStringLiteral("Reading %2's 1 min for today are used up")
                                            : QString());
    // Staying takes the current mode's colour, which is still that of "focus" while a switch
    // waits.
    QCOMPARE(model.stayColor(), rig.mode("focus").tint.color());
    QCOMPARE(model.ownerColor(), rig.mode("read").tint.color());
}

// The wait of 12.7 s gives exact steps, rounded up: 12.7 shows 0:13, one second later 11.7 shows
// 0:12, and a second request takes off 3 s, so 8.7 shows 0:09.
void GateViewModelTest::countsDownWhileTheOwnersSwitchWaits()
{
    Rig rig;
    rig.preferences.setStrictness(Strictness::strict);
    rig.wait = 12.7;
    GateViewModel& model = *rig.model;
    QSignalSpy changes(&model, &GateViewModel::changed);

    rig.engine->requestSwitch(rig.mode("read"));
    QCOMPARE(model.switchTitle(), QStringLiteral("Switching in 0:13"));
    QCOMPARE(model.countdown(), QStringLiteral("0:13"));
    QVERIFY(!model.reasonRequired());

    // Drops the signals the request itself caused, so that the count below is the tick's alone.
    changes.clear();
    rig.clock.advance(1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(model.countdown(), QStringLiteral("0:12"));

    // A further press moves the deadline 3 s earlier; the card follows at once.
    rig.engine->requestSwitch(rig.mode("read"));
    QCOMPARE(model.countdown(), QStringLiteral("0:09"));

    // Cancelled: back to asking for a reason, and the countdown stops.
    rig.engine->cancelSwitch();
    QVERIFY(!model.isSwitching());
    QVERIFY(model.reasonRequired());
    QCOMPARE(model.countdown(), QString());
    // The cancel may signal too; what counts is that three further seconds bring no tick.
    changes.clear();
    rig.clock.advance(3);
    QCOMPARE(changes.count(), 0);
}

// A core application is enough here, as the model's texts and colours need no window system.
QTEST_GUILESS_MAIN(GateViewModelTest)
#include "GateViewModelTest.moc"

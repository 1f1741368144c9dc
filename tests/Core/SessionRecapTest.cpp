#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Platform/Defaults.h"
#include "Support/SteppedClock.h"

#include <QtTest>

namespace {

Mode makeMode(const QString& id, const QString& name, Tint tint = Tint::teal)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = tint;
    return mode;
}

const Mode writing = makeMode(QStringLiteral("writing"), QStringLiteral("Writing"));
const Mode mail = makeMode(QStringLiteral("mail"), QStringLiteral("Mail"), Tint::coral);

struct Rig {
    SteppedClock clock;
    Defaults defaults{QString()};
    SessionRecap recap{writing, defaults, clock};
};

WordCount::Reading reading(const QString& app, int words)
{
    return WordCount::Reading{app, words, 0, std::nullopt};
}

} // namespace

class SessionRecapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardOnlyAfterTwoMinutes_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("card");
        QTest::newRow("119 s") << 119.0 << false;
        QTest::newRow("120 s") << 120.0 << true;
        QTest::newRow("an hour") << 3600.0 << true;
    }
    void cardOnlyAfterTwoMinutes()
    {
        QFETCH(double, seconds);
        QFETCH(bool, card);
        Rig rig;
        rig.recap.countStopped();
        rig.recap.drifts = 2;
        rig.recap.read(reading("Editor", 100));
        rig.recap.read(reading("Editor", 130));
        rig.clock.advance(seconds);
        rig.recap.modeChanged(mail, {});
        QCOMPARE(rig.recap.card().has_value(), card);
        if (card) {
            const SessionRecap::Card& shown = *rig.recap.card();
            QCOMPARE(shown.modeName, QStringLiteral("Writing"));
            QCOMPARE(shown.symbol, QStringLiteral("pencil"));
            QCOMPARE(shown.color, Tint(Tint::teal).color());
            QCOMPARE(shown.duration, seconds);
            QCOMPARE(shown.driftsStopped, 1);
            QCOMPARE(shown.drifts, 2);
            QCOMPARE(shown.words, std::optional<int>(30));
            QCOMPARE(shown.intention, std::optional<QString>());
        }
        // The counters start again either way: the next stretch has none of them.
        rig.clock.advance(120);
        rig.recap.modeChanged(writing, {});
        QCOMPARE(rig.recap.card()->driftsStopped, 0);
        QCOMPARE(rig.recap.card()->drifts, 0);
        QCOMPARE(rig.recap.card()->words, std::optional<int>());
    }

    // Shown 9 s; the pointer holds it; 3 s after the pointer leaves it goes; a click removes it
    // at once and leaves no hide pending.
    void hidesItselfUnlessHeld()
    {
        Rig rig;
        rig.clock.advance(150);
        rig.recap.modeChanged(mail, {});
        rig.clock.advance(8.9);
        QVERIFY(rig.recap.card());
        rig.clock.advance(0.2);
        QVERIFY(!rig.recap.card());

        rig.clock.advance(150);
        rig.recap.modeChanged(writing, {});
        rig.clock.advance(5);
        rig.recap.setIsHovered(true);
        rig.clock.advance(60);
        QVERIFY(rig.recap.card());
        rig.recap.setIsHovered(false);
        rig.clock.advance(2);
        rig.recap.setIsHovered(true); // back within the 3 s
        rig.clock.advance(10);
        QVERIFY(rig.recap.card());
        rig.recap.setIsHovered(false);
        rig.clock.advance(3);
        QVERIFY(!rig.recap.card());

        rig.clock.advance(150);
        rig.recap.modeChanged(mail, {});
        rig.recap.setIsHovered(true);
        rig.recap.dismiss();
        QVERIFY(!rig.recap.card());
        QVERIFY(!rig.recap.isHovered());
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }

    // A newer card replaces one still shown (held by the pointer), with its own id.
    void newerCardReplacesTheShownOne()
    {
        Rig rig;
        rig.clock.advance(150);
        rig.recap.modeChanged(mail, {});
        const QUuid first = rig.recap.card()->id;
        rig.recap.setIsHovered(true);
        rig.clock.advance(125);
        QCOMPARE(rig.recap.card()->id, first);
        rig.recap.modeChanged(writing, {});
        QVERIFY(rig.recap.card()->id != first);
        QCOMPARE(rig.recap.card()->modeName, QStringLiteral("Mail"));
        rig.recap.setIsHovered(false);
        rig.clock.advance(3);
        QVERIFY(!rig.recap.card());
    }

    void countsWordsWritten_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<std::optional<int>>("words");
        QTest::newRow("a jump is ignored")
            << QList<int>{1200, 1250, 1500, 1480} << std::optional<int>(30);
        QTest::newRow("never below 0") << QList<int>{500, 450} << std::optional<int>(0);
        QTest::newRow("one reading") << QList<int>{500} << std::optional<int>();
        QTest::newRow("same count") << QList<int>{500, 500} << std::optional<int>(0);
    }
    void countsWordsWritten()
    {
        QFETCH(QList<int>, counts);
        QFETCH(std::optional<int>, words);
        Rig rig;
        for (int count : counts)
            rig.recap.read(reading("Editor", count));
        // A first reading in another app is only a new base.
        rig.recap.read(reading("Notes", 10));
        rig.clock.advance(120);
        rig.recap.modeChanged(mail, {});
        QCOMPARE(rig.recap.card()->words, words);
    }

    // The later of two intentions finished in the stretch for the mode is named; one finished
    // before the stretch, or for another mode, is not. Entries with a mode id match by id (the
    // mode may have been renamed); older ones by name.
    void namesTheIntentionFinishedInTheStretch()
    {
        Rig rig;
        const QDateTime before = rig.clock.now().addSecs(-60);
        rig.clock.advance(60);
        const QDateTime early = rig.clock.now();
        rig.clock.advance(60);
        const QDateTime late = rig.clock.now();
        rig.clock.advance(60);
        const QList<Intentions::Done> finished{
            {QStringLiteral("earlier today"), QStringLiteral("Writing"), before, std::nullopt},
            {QStringLiteral("first draft"), QStringLiteral("Writing"), early, std::nullopt},
            {QStringLiteral("outline"), QStringLiteral("Old name"), late,
             QStringLiteral("writing")},
            {QStringLiteral("inbox zero"), QStringLiteral("Writing"), late, QStringLiteral("mail")},
        };
        rig.recap.modeChanged(mail, finished);
        QCOMPARE(rig.recap.card()->intention, std::optional<QString>(QStringLiteral("outline")));

        rig.clock.advance(130);
        rig.recap.modeChanged(writing, finished); // none in the stretch in Mail
        QCOMPARE(rig.recap.card()->intention, std::optional<QString>());
    }

    // Today's count survives a restart through the two keys; on a later day it is void.
    void stoppedTodayIsKeptForTheDay()
    {
        SteppedClock clock;
        Defaults defaults{QString()};
        {
            SessionRecap recap(writing, defaults, clock);
            recap.countStopped();
            recap.countStopped();
            QCOMPARE(recap.stoppedToday(), 2);
        }
        QCOMPARE(defaults.integerValue(QStringLiteral("driftsStoppedToday")), 2);
        QCOMPARE(defaults.stringValue(QStringLiteral("driftsStoppedDay")),
                 DriftBudget::today(clock.now()));
        SessionRecap again(writing, defaults, clock);
        QCOMPARE(again.stoppedToday(), 2);

        // The first stopped drift after midnight, with the stored day still yesterday's.
        clock.advance(16 * 3600);
        again.countStopped();
        QCOMPARE(again.stoppedToday(), 1);
        QCOMPARE(defaults.stringValue(QStringLiteral("driftsStoppedDay")),
                 DriftBudget::today(clock.now()));

        clock.advance(24 * 3600);
        SessionRecap nextDay(writing, defaults, clock);
        QCOMPARE(nextDay.stoppedToday(), 0);
    }

    // The day change alone shows 0 and writes nothing.
    void dayChangeZeroesTheShownCount()
    {
        Rig rig;
        rig.recap.countStopped();
        QSignalSpy spy(&rig.recap, &SessionRecap::stoppedTodayChanged);
        rig.recap.dayChanged();
        QCOMPARE(rig.recap.stoppedToday(), 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(rig.defaults.integerValue(QStringLiteral("driftsStoppedToday")), 1);
    }
};

QTEST_GUILESS_MAIN(SessionRecapTest)
#include "SessionRecapTest.moc"

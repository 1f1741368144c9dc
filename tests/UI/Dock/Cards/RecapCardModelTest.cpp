/*
 * Tests the recap card in two ways: its static text functions through tables of values, and its
 * live behaviour through a dock built on a test rig. The live part moves a fake clock, finishes an
 * intention and reports a mode change to the recap. It then reads the result through two models:
 * one without a key, which tells whether a card is there, and one bound to that card's key, which
 * shows its contents.
 */
#include "Pelorin/UI/Dock/Cards/RecapCardModel.h"

#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/TempHome.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Builds a card by position, so the order here must match the fields of SessionRecap::Card. Just
// the two drift counts and the words vary; the rest is filler for the stats tests.
SessionRecap::Card recap(int driftsStopped, int drifts, std::optional<int> words)
{
    return SessionRecap::Card{QUuid::createUuid(),
                              QStringLiteral("Writing"),
                              QStringLiteral("pencil"),
                              Qt::blue,
                              600,
                              driftsStopped,
                              drifts,
                              words,
                              std::nullopt};
}

// Joins symbol and text into one string per stat, so a single list comparison checks the symbols,
// the texts and their order.
QStringList texts(const QList<RecapCardModel::Stat>& stats)
{
    QStringList list;
    for (const RecapCardModel::Stat& stat : stats)
        list.append(stat.symbol + QLatin1Char(' ') + stat.text);
    return list;
}

// The id serves as the name too, which is why the card's title below ends in "writing".
Mode makeMode(const QString& id, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("book");
    mode.tint = tint;
    return mode;
}

} // namespace

class RecapCardModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The expected "1,234 words" depends on the locale's digit grouping, so the locale is
        // fixed before the tests run.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void duration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("120 s") << 120.0 << "2 min";
        // Minutes are cut, not rounded: 179 s is 2 min 59 s and shows 2 min.
        QTest::newRow("179 s") << 179.0 << "2 min";
        QTest::newRow("3599 s") << 3599.0 << "59 min";
        QTest::newRow("3600 s") << 3600.0 << "1 h";
        QTest::newRow("3660 s") << 3660.0 << "1 h 1 min";
        // 7230 s is 2 h and 30 s; with no whole minute left over, the minutes part is dropped.
        QTest::newRow("7230 s") << 7230.0 << "2 h";
        QTest::newRow("9000 s") << 9000.0 << "2 h 30 min";
        // A duration that is not a number must still give a readable text.
        QTest::newRow("not a number") << qQNaN() << "0 min";
    }
    void duration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(RecapCardModel::duration(seconds), text);
    }

    void stats_data()
    {
        QTest::addColumn<int>("driftsStopped");
        QTest::addColumn<int>("drifts");
        QTest::addColumn<std::optional<int>>("words");
        QTest::addColumn<QStringList>("stats");
        // Both nouns take the singular at 1.
        QTest::newRow("one stopped, one word")
            << 1 << 0 << std::optional<int>(1)
            << QStringList{"hand.raised.fill 1 drift stopped", "text.word.spacing 1 word"};
        // Stopped drifts win over the total: 3 of 5 shows 3. Without a word count there is no word
        // stat.
        QTest::newRow("three stopped")
            << 3 << 5 << std::optional<int>() << QStringList{"hand.raised.fill 3 drifts stopped"};
        QTest::newRow("no drifts, words grouped")
            << 0 << 0 << std::optional<int>(1234)
            << QStringList{"checkmark.seal.fill No drifts", "text.word.spacing 1,234 words"};
        // With 2 drifts and none stopped, neither drift text applies, and 0 words counts as
        // nothing to show, so the list is empty.
        QTest::newRow("drifts but none stopped, no words")
            << 0 << 2 << std::optional<int>(0) << QStringList();
    }
    void stats()
    {
        QFETCH(int, driftsStopped);
        QFETCH(int, drifts);
        QFETCH(std::optional<int>, words);
        QFETCH(QStringList, stats);
        QCOMPARE(texts(RecapCardModel::stats(recap(driftsStopped, drifts, words))), stats);
    }

    void shortIntention_data()
    {
        QTest::addColumn<QString>("intention");
        QTest::addColumn<QString>("shown");
        const QString fortyFour = QString(44, QLatin1Char('a'));
        QTest::newRow("44 characters: whole") << fortyFour << fortyFour;
        // 50 characters whose 43rd is a space: the first 42 and the ellipsis.
        const QString fifty =
            QString(42, QLatin1Char('b')) + QLatin1Char(' ') + QString(7, QLatin1Char('c'));
        QTest::newRow("43rd a space") << fifty << QString(42, QLatin1Char('b')) + QChar(0x2026);
        // One character over the limit of 44: 43 are kept and the ellipsis is the 44th, so the
        // shortened text still fits the limit.
        QTest::newRow("45 characters")
            << QString(45, QLatin1Char('d')) << QString(43, QLatin1Char('d')) + QChar(0x2026);
        // Characters as a reader counts them: a flag is one.
        const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
        // Each flag is two code points, or four QChars, so this string has 176 QChars. A cut by
        // QString::size() would shorten it, perhaps in the middle of a flag.
        QString flags;
        for (int i = 0; i < 44; ++i)
            flags += flag;
        QTest::newRow("44 flags: whole") << flags << flags;
    }
    void shortIntention()
    {
        QFETCH(QString, intention);
        QFETCH(QString, shown);
        QCOMPARE(RecapCardModel::shortIntention(intention), shown);
    }

    // The card follows the recap: shown while it holds a card, its hover reaches the recap, a
    // click removes it; a card made for one recap keeps showing it as it leaves.
    void followsTheRecap()
    {
        TempHome home; // the intentions' file goes there
        DockRig rig({makeMode("writing", Tint::teal), makeMode("mail", Tint::coral)});
        DockEdge edge(Preferences::DockPosition::bottom);
        DockViewModel dock(rig.parts(), edge);
        // This model gets no key, so it tells whether the recap has a card at all and hands out
        // the key for the card model below.
        RecapCardModel watcher;
        watcher.setDock(&dock);
        QVERIFY(!watcher.shown());

        // The intention is set for the id of the first mode, and must be completed before
        // modeChanged() below, which is given the list of those done today.
        rig.widgets.intentions().set(QStringLiteral("Finish chapter two"),
                                     QStringLiteral("writing"));
        // 1500 s here and 60 s after completing make 1560 s, the 26 min of the title.
        rig.platform.clock.advance(1500);
        rig.widgets.intentions().complete(rig.engine.current());
        rig.platform.clock.advance(60);
        rig.recap.modeChanged(rig.engine.modes().at(1), rig.widgets.intentions().doneToday());
        QVERIFY(watcher.shown());

        // Created only now because it needs the key of a card that exists. The models are declared
        // after the dock they point to, so they are destroyed before it.
        RecapCardModel card;
        card.setDock(&dock);
        card.setCardKey(watcher.key());
        QCOMPARE(card.title(), QStringLiteral("26 min in writing"));
        QCOMPARE(card.symbol(), QStringLiteral("book"));
        QCOMPARE(card.color(), Tint(Tint::teal).color());
        QCOMPARE(card.intention(), QStringLiteral("Finish chapter two"));
        QCOMPARE(card.intentionDescription(), QStringLiteral("Finished Finish chapter two"));
        QCOMPARE(card.statList().size(), 1);

        card.setHovered(true);
        QVERIFY(rig.recap.isHovered());
        // With the pointer still on it, the card has to be there 20 s later.
        rig.platform.clock.advance(20);
        QVERIFY(card.shown());
        card.close();
        // Closing one card model empties the recap itself, so the other model must report it too.
        QVERIFY(!rig.recap.card());
        QVERIFY(!watcher.shown());
        QVERIFY(!card.shown());
        // The title is read after the recap has let go of the card: the bound model has to keep
        // its contents, or the card would go blank while it leaves.
        QCOMPARE(card.title(), QStringLiteral("26 min in writing"));
    }
};

QTEST_MAIN(RecapCardModelTest)
#include "RecapCardModelTest.moc"

#include "Pelorin/Core/Widgets/Decider.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Kind = Decider::Kind;

Q_DECLARE_METATYPE(Decider::Kind)

class DeciderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The options' lines: every kind of line break, blanks trimmed, empty lines dropped,
    // duplicates kept in order.
    void choices_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("the default") << "Tacos\nPizza\nSushi" << QStringList{"Tacos", "Pizza", "Sushi"};
        QTest::newRow("CR LF pairs") << "A\r\nB\r\nC" << QStringList{"A", "B", "C"};
        QTest::newRow("lone CRs and form feeds") << "A\rB\fC\vD" << QStringList{"A", "B", "C", "D"};
        QTest::newRow("unicode separators")
            << QString("A") + QChar(0x2028) + "B" + QChar(0x2029) + "C" + QChar(0x85) + "D"
            << QStringList{"A", "B", "C", "D"};
        QTest::newRow("blanks around") << "  Ramen \t\n\tCurry" << QStringList{"Ramen", "Curry"};
        QTest::newRow("other spaces trimmed")
            << QString(QChar(0x00A0)) + "Soup" + QChar(0x2003) << QStringList{"Soup"};
        QTest::newRow("blank lines only") << "\n  \n\t\n\r\n" << QStringList{};
        QTest::newRow("nothing") << "" << QStringList{};
        QTest::newRow("duplicates stay") << "Pho\nPho\n\nRamen" << QStringList{"Pho", "Pho", "Ramen"};
        QTest::newRow("inner spaces kept") << "Fish and chips" << QStringList{"Fish and chips"};
    }
    void choices()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, choices);
        QCOMPARE(Decider::choices(options), choices);
    }

    // What each kind draws.
    void draws_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("coin") << Kind::coin << QStringList{} << QStringList{"Heads", "Tails"} << false;
        QTest::newRow("dice") << Kind::dice << QStringList{}
                              << QStringList{"1", "2", "3", "4", "5", "6"} << true;
        QTest::newRow("yes or no") << Kind::yesNo << QStringList{} << QStringList{"Yes", "No"} << false;
        QTest::newRow("list") << Kind::list << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"}
                              << false;
        QTest::newRow("empty list") << Kind::list << QStringList{} << QStringList{"Add options"} << false;
    }
    void draws()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, results);
        QFETCH(bool, numbered);
        QSet<QString> seen;
        for (int i = 0; i < 400; ++i) {
            const Decider::Draw draw = Decider::draw(kind, choices);
            QVERIFY2(results.contains(draw.result), qPrintable(draw.result));
            QCOMPARE(draw.number.has_value(), numbered);
            if (numbered)
                QCOMPARE(QString::number(*draw.number), draw.result);
            seen.insert(draw.result);
        }
        // Every outcome comes up (the chance that one doesn't in 400 draws is below 1e-30).
        QCOMPARE(seen.size(), results.size());
    }

    // A fresh decider, and what it reads back from the defaults.
    void stored_data()
    {
        QTest::addColumn<QJsonValue>("kind");
        QTest::addColumn<QJsonValue>("options");
        QTest::addColumn<Kind>("expectedKind");
        QTest::addColumn<QString>("expectedOptions");
        const QString fallback = "Tacos\nPizza\nSushi";
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << Kind::coin << fallback;
        QTest::newRow("yes or no") << QJsonValue("yesNo") << QJsonValue("A\nB") << Kind::yesNo << "A\nB";
        QTest::newRow("other letter case") << QJsonValue("YesNo") << QJsonValue(QJsonValue::Undefined) << Kind::coin << fallback;
        QTest::newRow("not a kind") << QJsonValue("wheel") << QJsonValue("") << Kind::coin << "";
        QTest::newRow("not text") << QJsonValue(3) << QJsonValue(true) << Kind::coin << fallback;
    }
    void stored()
    {
        QFETCH(QJsonValue, kind);
        QFETCH(QJsonValue, options);
        QFETCH(Kind, expectedKind);
        QFETCH(QString, expectedOptions);
        Defaults defaults{QString()};
        if (!kind.isUndefined())
            defaults.setValue("decideKind", kind);
        if (!options.isUndefined())
            defaults.setValue("decideOptions", options);
        SteppedClock clock;
        Decider decider(defaults, clock);
        QCOMPARE(decider.kind(), expectedKind);
        QCOMPARE(decider.options(), expectedOptions);
        QCOMPARE(decider.result(), std::nullopt);
        QCOMPARE(decider.number(), std::nullopt);
        QVERIFY(!decider.isRolling());
        QCOMPARE(decider.rolls(), 0);
        // Nothing is written at start.
        QCOMPARE(defaults.value("decideKind"), kind);
    }

    // A roll: rolling at once, the outcome only after the pause; a second roll meanwhile is
    // ignored; a die publishes its number, a following coin flip clears it.
    void rollPublishesAfterThePause()
    {
        Defaults defaults{QString()};
        SteppedClock clock;
        Decider decider(defaults, clock);
        decider.setKind(Kind::dice);
        QSignalSpy results(&decider, &Decider::resultChanged);

        decider.roll();
        QVERIFY(decider.isRolling());
        QCOMPARE(decider.rolls(), 1);
        decider.roll();
        QCOMPARE(decider.rolls(), 1);
        clock.advance(0.6);
        QVERIFY(decider.isRolling());
        QCOMPARE(decider.result(), std::nullopt);
        clock.advance(0.05);
        QVERIFY(!decider.isRolling());
        QCOMPARE(results.count(), 1);
        QVERIFY(decider.number().has_value());
        QCOMPARE(decider.result(), QString::number(*decider.number()));
        QCOMPARE(clock.scheduledCount(), 0);

        // The next roll keeps the old outcome on show during its pause.
        const std::optional<QString> before = decider.result();
        decider.roll();
        clock.advance(0.3);
        QCOMPARE(decider.result(), before);
        clock.advance(0.35);
        QCOMPARE(decider.rolls(), 2);

        decider.setKind(Kind::coin);
        // Picking a kind clears the result but not the number.
        QCOMPARE(decider.result(), std::nullopt);
        QVERIFY(decider.number().has_value());
        decider.roll();
        clock.advance(Decider::rollPause);
        QVERIFY(decider.result() == QString("Heads") || decider.result() == QString("Tails"));
        QCOMPARE(decider.number(), std::nullopt);
    }

    // Changing the kind during the pause throws the drawn outcome away; the roll still ends.
    // Picking the same kind again only clears what is shown.
    void kindChangeDuringARollDropsItsOutcome()
    {
        Defaults defaults{QString()};
        SteppedClock clock;
        Decider decider(defaults, clock);
        decider.roll();
        clock.advance(0.2);
        decider.setKind(Kind::dice);
        clock.advance(0.5);
        QVERIFY(!decider.isRolling());
        QCOMPARE(decider.result(), std::nullopt);
        QCOMPARE(decider.number(), std::nullopt);
        QCOMPARE(defaults.stringValue("decideKind"), QString("dice"));

        decider.roll();
        clock.advance(Decider::rollPause);
        QVERIFY(decider.result().has_value());
        decider.setKind(Kind::dice);
        QCOMPARE(decider.result(), std::nullopt);
        decider.roll();
        clock.advance(0.2);
        decider.setKind(Kind::dice);
        clock.advance(0.5);
        QVERIFY(decider.result().has_value());
    }

    // A list roll picks from the options; with none usable it says so.
    void listRolls()
    {
        Defaults defaults{QString()};
        SteppedClock clock;
        Decider decider(defaults, clock);
        decider.setKind(Kind::list);
        decider.setOptions("  \n\t\n");
        QCOMPARE(defaults.stringValue("decideOptions"), QString("  \n\t\n"));
        decider.roll();
        clock.advance(Decider::rollPause);
        QCOMPARE(decider.result(), QString("Add options"));

        // Editing the options keeps the result on show.
        decider.setOptions(" Ramen \r\n");
        QCOMPARE(decider.result(), QString("Add options"));
        decider.roll();
        clock.advance(Decider::rollPause);
        QCOMPARE(decider.result(), QString("Ramen"));

        // The same outcome again is published again, without a change notice.
        QSignalSpy results(&decider, &Decider::resultChanged);
        QSignalSpy rolling(&decider, &Decider::isRollingChanged);
        decider.roll();
        clock.advance(Decider::rollPause);
        QCOMPARE(decider.result(), QString("Ramen"));
        QCOMPARE(results.count(), 0);
        QCOMPARE(rolling.count(), 2);
    }

    // A decider that goes away during a roll leaves nothing behind.
    void goingAwayDuringARoll()
    {
        Defaults defaults{QString()};
        SteppedClock clock;
        {
            Decider decider(defaults, clock);
            decider.roll();
            QCOMPARE(clock.scheduledCount(), 1);
        }
        QCOMPARE(clock.scheduledCount(), 0);
        clock.advance(1);
    }
};

QTEST_GUILESS_MAIN(DeciderTest)
#include "DeciderTest.moc"

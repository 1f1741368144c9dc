/*
 * Checks the static functions of TodayFace, which turn a mode list and a tally of seconds per mode
 * id into the figures, texts and bar sizes of the today card. Nothing is kept between calls, so
 * each data row holds a complete case and no order of calls matters. The mode list decides what is
 * looked at: tally entries for ids outside it are ignored, and modes without an entry count as 0
 * s. Rows sit mostly on the edges where a text or a size changes, such as 59 and 60 s, or a budget
 * used to the second.
 */
#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"
#include "Pelorin/UI/Widgets/Work/TodayFace.h"

#include <QtTest>

#include <optional>

namespace {

using Seconds = QHash<QString, double>;

// Builds a mode with just the fields these tests set; the id doubles as the name, and a budget of
// 0 stands for no budget.
Mode mode(const QString& id, double budget = 0)
{
    Mode found;
    found.id = id;
    found.name = id;
    found.dailyBudget = budget;
    return found;
}

// Reduces modes to their ids in list order, so that a comparison checks both which modes are there
// and how they are sorted.
QStringList ids(const QList<Mode>& modes)
{
    QStringList list;
    for (const Mode& found : modes)
        list.append(found.id);
    return list;
}

} // namespace

// The today card's numbers and texts from the mode list, the drift budget's tallies and the
// count of stopped drifts.
class TodayFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only modes without a budget count as focused; the small face's figure turns to hours and
    // minutes at one hour.
    void focused_data()
    {
        QTest::addColumn<QList<Mode>>("modes");
        QTest::addColumn<Seconds>("inMode");
        QTest::addColumn<double>("focused");
        QTest::addColumn<QString>("bigNumber");
        QTest::addColumn<QString>("text");

        // The 500 s belong to an id that isn't in the mode list, so they add nothing.
        QTest::newRow("no modes") << QList<Mode>{} << Seconds{{"write", 500}} << 0.0 << "0m"
                                  << "0m";
        QTest::newRow("budgeted time never counts")
            << QList<Mode>{mode("social", 1800), mode("write")}
            << Seconds{{"social", 40000}, {"write", 120}} << 120.0 << "2m" << "2m";
        QTest::newRow("a mode missing from the tally counts 0")
            << QList<Mode>{mode("write"), mode("code")} << Seconds{{"code", 59}} << 59.0 << "0m"
            << "0m";
        // 1800 + 1799 = 3599 s is 59 min 59 s. Seconds are cut off, not rounded, so the figure
        // can't reach an hour early.
        QTest::newRow("just under an hour")
            << QList<Mode>{mode("write"), mode("code")}
            << Seconds{{"write", 1800}, {"code", 1799}} << 3599.0 << "59m" << "59m";
        QTest::newRow("an hour") << QList<Mode>{mode("write")} << Seconds{{"write", 3600}}
                                 << 3600.0 << "1:00" << "1h 0m";
        QTest::newRow("hours and minutes")
            << QList<Mode>{mode("write"), mode("code")}
            << Seconds{{"write", 3000}, {"code", 900}} << 3900.0 << "1:05" << "1h 5m";
        // 90059 s is 25 h and 59 s: hours run on past 24 instead of wrapping into days.
        QTest::newRow("past a day") << QList<Mode>{mode("write")} << Seconds{{"write", 90059}}
                                    << 90059.0 << "25:00" << "25h 0m";
    }
    void focused()
    {
        QFETCH(QList<Mode>, modes);
        // The Seconds alias is needed here: the comma in QHash<QString, double> would split the
        // macro's arguments.
        QFETCH(Seconds, inMode);
        QFETCH(double, focused);
        QFETCH(QString, bigNumber);
        QFETCH(QString, text);
        const double found = TodayFace::focused(modes, inMode);
        QCOMPARE(found, focused);
        QCOMPARE(TodayFace::bigNumber(found), bigNumber);
        QCOMPARE(TimeFormats::duration(found), text);
    }

    // A minute or more, or a budget, puts a mode in the list; most time first, ties in mode
    // order.
    void topModes_data()
    {
        QTest::addColumn<QList<Mode>>("modes");
        QTest::addColumn<Seconds>("inMode");
        QTest::addColumn<QStringList>("top");

        QTest::newRow("none") << QList<Mode>{} << Seconds{} << QStringList{};
        QTest::newRow("59 s is not listed, a minute is")
            << QList<Mode>{mode("a"), mode("b")} << Seconds{{"a", 59}, {"b", 60}}
            << QStringList{"b"};
        // The budgeted mode is first in the mode list but has no time, so it is listed, at the
        // end: 1200 s, 600 s, then 0 s.
        QTest::newRow("a budgeted mode without time comes after the ones with time")
            << QList<Mode>{mode("social", 1800), mode("a"), mode("b")}
            << Seconds{{"a", 600}, {"b", 1200}} << QStringList{"b", "a", "social"};
        // c, a and d tie at 300 s and keep the order of the mode list, not that of their ids; b
        // with 900 s moves ahead of them. An unstable sort could break this row.
        QTest::newRow("equal times keep the mode order")
            << QList<Mode>{mode("c"), mode("a"), mode("b"), mode("d")}
            << Seconds{{"a", 300}, {"b", 900}, {"c", 300}, {"d", 300}}
            << QStringList{"b", "c", "a", "d"};
    }
    void topModes()
    {
        QFETCH(QList<Mode>, modes);
        QFETCH(Seconds, inMode);
        QFETCH(QStringList, top);
        QCOMPARE(ids(TodayFace::topModes(modes, inMode)), top);
    }

    // The large face's budget text and the details' budget line of one mode.
    void budget_data()
    {
        QTest::addColumn<double>("budget");
        QTest::addColumn<Seconds>("used");
        QTest::addColumn<QString>("text"); // null: none
        QTest::addColumn<QString>("line");

        QTest::newRow("no budget") << 0.0 << Seconds{{"m", 500}} << QString() << QString();
        QTest::newRow("none used yet")
            << 1800.0 << Seconds{} << "30m left" << "0m of 30m budget used";
        // 1800 - 1080 = 720 s, which is 12 min left, beside 1080 s = 18 min used.
        QTest::newRow("some used") << 1800.0 << Seconds{{"m", 1080}} << "12m left"
                                   << "18m of 30m budget used";
        // One second is left, so the budget isn't used up yet, though the remainder is cut to 0m.
        // The wording changes only when the time used equals the budget, as in the next row.
        QTest::newRow("a second short") << 1800.0 << Seconds{{"m", 1799}} << "0m left"
                                        << "29m of 30m budget used";
        QTest::newRow("used to the second") << 1800.0 << Seconds{{"m", 1800}} << "used up"
                                            << "Today's 30m are used up";
        QTest::newRow("used past it") << 3600.0 << Seconds{{"m", 4000}} << "used up"
                                      << "Today's 1h 0m are used up";
    }
    void budget()
    {
        QFETCH(double, budget);
        QFETCH(Seconds, used);
        QFETCH(QString, text);
        QFETCH(QString, line);
        const std::optional<QString> found = TodayFace::budgetText(mode("m", budget), used);
        // Compares presence before the value, so a text that should be there but is missing fails
        // here instead of slipping past the check below.
        QCOMPARE(found.has_value(), !text.isNull());
        if (found)
            QCOMPARE(*found, text);
        QCOMPARE(TodayFace::budgetLine(mode("m", budget), used), line);
    }

    // The eyebrows and the details' stopped line follow the count of stopped drifts.
    void stopped_data()
    {
        QTest::addColumn<int>("stopped");
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("line");

        // At zero the medium eyebrow drops the count altogether, while the details' line keeps it
        // and takes the plural.
        QTest::newRow("none") << 0 << "Today" << "0 drifts stopped";
        QTest::newRow("one") << 1 << "Today · 1 stopped" << "1 drift stopped";
        QTest::newRow("five") << 5 << "Today · 5 stopped" << "5 drifts stopped";
    }
    void stopped()
    {
        QFETCH(int, stopped);
        QFETCH(QString, medium);
        QFETCH(QString, line);
        QCOMPARE(TodayFace::eyebrow(QStringLiteral("medium"), stopped), medium);
        // The large eyebrow has no column because it stays the same for every count.
        QCOMPARE(TodayFace::eyebrow(QStringLiteral("large"), stopped), "Focused today");
        QCOMPARE(TodayFace::stoppedLine(stopped), line);
    }

    // The bar's segments share the day's time, each at least 3 points wide in a 200-point bar;
    // the details' bars measure against the busiest mode.
    void bars_data()
    {
        QTest::addColumn<QList<Mode>>("modes");
        QTest::addColumn<Seconds>("inMode");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<double>>("fractions");

        QTest::newRow("no time at all: only the track")
            << QList<Mode>{mode("a"), mode("b", 600)} << Seconds{} << QList<double>{0, 0}
            << QList<double>{0, 0};
        // The day's total is 300 + 100 = 400 s, so the segments get 300 / 400 and 100 / 400 of 200
        // points. The fractions divide by the busiest mode's 300 s instead. A mode without time
        // stays at 0 points: the minimum width applies only to modes with some time.
        QTest::newRow("budgeted time is in the bar too")
            << QList<Mode>{mode("a"), mode("b", 600), mode("c")}
            << Seconds{{"a", 300}, {"b", 100}} << QList<double>{150, 50, 0}
            << QList<double>{1, 1.0 / 3, 0};
        // 1 / 10000 of 200 points is 0.02, raised to 3. The other segment isn't narrowed to make
        // up for it, so the widths add up to 202.98, slightly more than the bar.
        QTest::newRow("one second still shows")
            << QList<Mode>{mode("a"), mode("b")} << Seconds{{"a", 9999}, {"b", 1}}
            << QList<double>{199.98, 3} << QList<double>{1, 1.0 / 9999};
        // Both divisors are at least 1 s: 0.5 s fills half the bar and gives a fraction of 0.5,
        // where dividing by the real total would fill it whole.
        QTest::newRow("under a second of time all told")
            << QList<Mode>{mode("a")} << Seconds{{"a", 0.5}} << QList<double>{100}
            << QList<double>{0.5};
        QTest::newRow("no modes") << QList<Mode>{} << Seconds{{"a", 10}} << QList<double>{}
                                  << QList<double>{};
    }
    void bars()
    {
        QFETCH(QList<Mode>, modes);
        QFETCH(Seconds, inMode);
        QFETCH(QList<double>, widths);
        QFETCH(QList<double>, fractions);
        QList<double> found;
        // Goes through both steps as one: shares gives each mode's part of the total, in mode
        // order, and segmentWidth turns that part into points.
        for (double share : TodayFace::shares(modes, inMode))
            found.append(TodayFace::segmentWidth(share, 200));
        // Must come before the loop, which indexes both lists by the expected size; a mismatch
        // ends the test here.
        QCOMPARE(found.size(), widths.size());
        for (qsizetype i = 0; i < widths.size(); ++i)
            QVERIFY2(qAbs(found[i] - widths[i]) < 1e-9, qPrintable(QString::number(found[i])));
        QCOMPARE(TodayFace::fractions(modes, inMode), fractions);
    }
};

// The functions return only numbers and strings, so a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TodayFaceTest)
#include "TodayFaceTest.moc"

/*
 * Checks the exact texts for a length in seconds and for the time since a date; Qt Test runs each
 * test function once per row of the `_data` function of the same name, so a new case is just a new
 * row.
 */
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"

#include <QTest>

#include <limits>

class TimeFormatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void duration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("0m");
        QTest::newRow("59 s") << 59.0 << QStringLiteral("0m");
        QTest::newRow("60 s") << 60.0 << QStringLiteral("1m");
        // 2579.9 s is 42 whole minutes (2520 s) and 59.9 s over; rounding to the nearest minute
        // would give 43m.
        QTest::newRow("parts of a minute dropped") << 2579.9 << QStringLiteral("42m");
        QTest::newRow("3599 s") << 3599.0 << QStringLiteral("59m");
        QTest::newRow("an hour") << 3600.0 << QStringLiteral("1h 0m");
        QTest::newRow("3660 s") << 3660.0 << QStringLiteral("1h 1m");
        QTest::newRow("no leading zero") << 3900.0 << QStringLiteral("1h 5m");
        // Hours run on past a day: 90000 s is 25 × 3600. Ages, in contrast, switch to days at 24
        // hours.
        QTest::newRow("no days") << 90000.0 << QStringLiteral("25h 0m");
        QTest::newRow("25h 30m") << 91800.0 << QStringLiteral("25h 30m");
        // Outside what callers give: plain text, no undefined conversion.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                      << QStringLiteral("0m");
    }
    void duration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimeFormats::duration(seconds), text);
    }

    void age_data()
    {
        QTest::addColumn<qint64>("msecsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << qint64(59900) << QStringLiteral("now");
        QTest::newRow("60 s") << qint64(60000) << QStringLiteral("1m");
        QTest::newRow("3599 s") << qint64(3599000) << QStringLiteral("59m");
        QTest::newRow("an hour") << qint64(3600000) << QStringLiteral("1h");
        // 86399 s is 23 h 59 min 59 s: an age keeps its largest whole unit only, rounded down.
        QTest::newRow("a second short of a day") << qint64(86399000) << QStringLiteral("23h");
        QTest::newRow("a day") << qint64(86400000) << QStringLiteral("1d");
        QTest::newRow("12 days and a bit") << qint64(12 * 86400000LL + 5000) << QStringLiteral("12d");
        // A negative age puts the date after `now`, as when two clocks disagree.
        QTest::newRow("10 s ahead") << qint64(-10000) << QStringLiteral("now");
    }
    void age()
    {
        QFETCH(qint64, msecsAgo);
        QFETCH(QString, text);
        // A fixed moment in UTC keeps the rows independent of the machine's clock and of daylight
        // saving.
        const QDateTime now(QDate(2026, 3, 29), QTime(12, 0), Qt::UTC);
        QCOMPARE(TimeFormats::age(now.addMSecs(-msecsAgo), now), text);
    }

    void ageOfNoDate() { QCOMPARE(TimeFormats::age({}, QDateTime::currentDateTime()), "now"); }
};

QTEST_GUILESS_MAIN(TimeFormatsTest)
#include "TimeFormatsTest.moc"

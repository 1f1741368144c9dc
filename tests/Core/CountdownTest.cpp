/*
 * Checks a countdown's three jobs: counting calendar days to a target, telling how far a day,
 * week, month or year has gone, and keeping its title and date in the defaults. Times are built in
 * one fixed zone, so the clock changes fall on known dates wherever the tests run. The day and
 * progress tests run over tables of rows, while the storage test passes one set of defaults
 * through several countdowns in turn, so its steps depend on their order.
 */
#include "Pelorin/Core/Widgets/Countdown.h"
#include "Pelorin/Core/ReferenceDate.h"
#include "Pelorin/Platform/Defaults.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

using Unit = Countdown::Unit;

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
}

} // namespace

class CountdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A system without this zone's data gives an invalid QTimeZone. Failing here stops the run
    // before the rows give misleading results.
    void initTestCase() { QVERIFY(berlin.isValid()); }

    // Whole calendar days from the day asked about to the target's day, whatever the hours.
    void daysLeft_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("target");
        QTest::addColumn<qint64>("days");
        QTest::newRow("later today") << at(2026, 6, 5, 9) << at(2026, 6, 5, 23) << qint64(0);
        // Two minutes apart, yet a day: the dates are compared, not the time between them.
        QTest::newRow("just past midnight tomorrow")
            << at(2026, 6, 5, 23, 59) << at(2026, 6, 6, 0, 1) << qint64(1);
        QTest::newRow("yesterday") << at(2026, 6, 5, 0, 1) << at(2026, 6, 4, 23, 59) << qint64(-1);
        QTest::newRow("twelve days") << at(2026, 6, 5, 18) << at(2026, 6, 17, 0) << qint64(12);
        // The clocks go forward on 29 March, so just 35 hours lie between these times. Dividing by
        // 24 hours would give 1.
        QTest::newRow("across the spring change")
            << at(2026, 3, 28, 12) << at(2026, 3, 30, 0) << qint64(2);
        // 22:30 UTC is 00:30 on 6 June in Berlin. The target's day is taken in the zone of the day
        // asked about; its own UTC date would give 0.
        QTest::newRow("a target kept in UTC")
            << at(2026, 6, 5, 12) << QDateTime(QDate(2026, 6, 5), QTime(22, 30), Qt::UTC)
            << qint64(1);
    }
    void daysLeft()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, target);
        QFETCH(qint64, days);
        Defaults defaults{QString()};
        Countdown countdown(defaults);
        // With no target set there is no count, which is not the same as 0, the answer for today.
        QCOMPARE(countdown.daysLeft(now), std::nullopt);
        countdown.setDate(target);
        QCOMPARE(countdown.daysLeft(now), days);
    }

    // How much of a day, week, month or year has gone: days of 23 and 25 hours where the clocks
    // change, weeks from the locale's first day.
    void progress_data()
    {
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("expected");
        QTest::newRow("noon") << Unit::day << at(2026, 6, 5, 12) << "de_DE" << 0.5;
        QTest::newRow("start of a day") << Unit::day << at(2026, 6, 5, 0) << "de_DE" << 0.0;
        // The hour from 02:00 to 03:00 is skipped, so 11 hours have gone by noon, out of 23.
        QTest::newRow("noon of a 23-hour day")
            << Unit::day << at(2026, 3, 29, 12) << "de_DE" << 11.0 / 23;
        // An hour is repeated in the night, so noon comes after 13 hours, out of 25.
        QTest::newRow("noon of a 25-hour day")
            << Unit::day << at(2026, 10, 25, 12) << "de_DE" << 13.0 / 25;
        QTest::newRow("Monday noon, weeks from Monday")
            << Unit::weekOfYear << at(2026, 6, 1, 12) << "de_DE" << 0.5 / 7;
        // 1 June 2026 is a Monday. Counting from Sunday, one whole day and a half have gone;
        // counting from Monday, as in the row above, just the half.
        QTest::newRow("Monday noon, weeks from Sunday")
            << Unit::weekOfYear << at(2026, 6, 1, 12) << "en_US" << 1.5 / 7;
        QTest::newRow("first day of the week") << Unit::weekOfYear << at(2026, 5, 31, 0) << "en_US"
                                               << 0.0;
        // Fourteen whole days have gone before the 15th, and noon adds a half.
        QTest::newRow("the 15th of a 30-day month")
            << Unit::month << at(2026, 6, 15, 12) << "de_DE" << 14.5 / 30;
        // 181 days come before 1 July. The spring change takes an hour from the time gone, but the
        // whole year keeps its 8760 hours, since autumn gives it back.
        QTest::newRow("1 July") << Unit::year << at(2026, 7, 1, 12) << "de_DE"
                                << (181 * 24 + 12 - 1) / (365.0 * 24 - 0);
        QTest::newRow("new year") << Unit::year << at(2026, 1, 1, 0) << "de_DE" << 0.0;
    }
    void progress()
    {
        QFETCH(Unit, unit);
        QFETCH(QDateTime, when);
        QFETCH(QString, locale);
        QFETCH(double, expected);
        const double fraction = Countdown::progress(unit, when, QLocale(locale));
        // The fractions come from divisions, so they are compared within a small tolerance and not
        // for equality.
        QVERIFY2(qAbs(fraction - expected) < 1e-9,
                 qPrintable(QStringLiteral("%1 vs %2").arg(fraction).arg(expected)));
    }

    // The title is written every time and tells only on a change; the date is kept until
    // cleared, and a stored value that is no date reads as none.
    void storage()
    {
        Defaults defaults{QString()};
        {
            Countdown countdown(defaults);
            QCOMPARE(countdown.title(), QString());
            QVERIFY(!countdown.date());
            QSignalSpy title(&countdown, &Countdown::titleChanged);
            countdown.setTitle(QStringLiteral("Launch"));
            // Removing the key behind the countdown's back shows that the second, equal title is
            // really written: it is in the defaults again although no second signal was sent.
            defaults.remove(QStringLiteral("countdownTitle"));
            countdown.setTitle(QStringLiteral("Launch"));
            QCOMPARE(title.count(), 1);
            QCOMPARE(defaults.stringValue(QStringLiteral("countdownTitle")),
                     QStringLiteral("Launch"));
            countdown.setDate(at(2026, 6, 17, 0));
        }
        {
            // A new countdown on the same defaults can know the title and date only from what the
            // first one stored.
            Countdown again(defaults);
            QCOMPARE(again.title(), QStringLiteral("Launch"));
            QCOMPARE(again.date(), at(2026, 6, 17, 0));
            QSignalSpy date(&again, &Countdown::dateChanged);
            again.setDate(std::nullopt);
            QCOMPARE(date.count(), 1);
            QVERIFY(!defaults.contains(QStringLiteral("countdownDate")));
        }
        // Text that isn't a date. The countdown doesn't just ignore it: the key is gone from the
        // defaults afterwards.
        defaults.setValue(QStringLiteral("countdownDate"), QStringLiteral("tomorrow"));
        Countdown damaged(defaults);
        QVERIFY(!damaged.date());
        QVERIFY(!defaults.contains(QStringLiteral("countdownDate")));
    }
};

QTEST_GUILESS_MAIN(CountdownTest)
#include "CountdownTest.moc"

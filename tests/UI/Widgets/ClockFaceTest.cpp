/*
 * Checks the clock card's texts and geometry with fixed times, zones and locales, so the results
 * don't hang on the machine's settings. Digital times come from ClockText, offsets from
 * ClockPlaces, and ClockFace builds the world clock rows, the hands' angles, the day arc and the
 * dates. Lists and drawings come back as variant lists and maps, which the tests read by key.
 */
#include "Pelorin/UI/Widgets/Core/ClockFace.h"
#include "Pelorin/UI/Widgets/Core/ClockPlaces.h"
#include "Pelorin/UI/Widgets/Core/ClockText.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

namespace {

// Moments are given in UTC so that a row's offsets follow from the zones alone.
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Pulls one key out of the rows as a list of strings. A missing key would give an empty string,
// which then fails the comparison with the expected list.
QStringList column(const QVariantList& rows, const char* key)
{
    QStringList values;
    for (const QVariant& row : rows)
        values.append(row.toMap().value(QString::fromLatin1(key)).toString());
    return values;
}

} // namespace

// The clock card's texts and drawings: digital times on 12- and 24-hour clocks, the world clock
// and its offsets, the dial's hands and the arc of the day.
class ClockFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clockText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("period");
        // Hour 0 is written as 12 on a 12-hour clock and as 00 on a 24-hour one, where the period
        // is left out.
        QTest::newRow("12-hour, just past midnight") << "en_US" << QTime(0, 5) << "12:05" << "AM";
        QTest::newRow("12-hour, afternoon") << "en_US" << QTime(13, 40) << "1:40" << "PM";
        QTest::newRow("12-hour, noon") << "en_US" << QTime(12, 0) << "12:00" << "PM";
        QTest::newRow("24-hour, just past midnight") << "de_DE" << QTime(0, 5) << "00:05" << "";
        QTest::newRow("24-hour, afternoon") << "de_DE" << QTime(13, 40) << "13:40" << "";
    }
    void clockText()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QFETCH(QString, period);
        // The moment is built in the same zone it is shown in, so no conversion can shift the
        // expected text.
        const QTimeZone zone("Europe/Berlin");
        const ClockText made = ClockText::make(QDateTime(QDate(2026, 1, 10), time, zone), zone,
                                               QLocale(locale));
        QCOMPARE(made.time, text);
        // A missing period and an empty one compare as equal here.
        QCOMPARE(made.period.value_or(QString()), period);
    }

    // The places whose time differs from here, in the table's order, with their offsets.
    void worldClock_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("offsets");
        const QDateTime winter = utc(2026, 1, 15, 12, 0);
        // At 12:00 UTC Berlin reads 13:00 and San Francisco 4:00, hence minus 9 hours; Mumbai
        // reads 17:30, hence plus 4:30. Berlin is left out because it shares the local time. The
        // minus is the typographic sign U+2212, not a hyphen.
        QTest::newRow("Berlin in winter")
            << QByteArray("Europe/Berlin") << winter
            << QStringList{"San Francisco", "New York", "London", "Mumbai", "Tokyo", "Sydney"}
            << QStringList{"\u22129h", "\u22126h", "\u22121h", "+4h 30m", "+8h", "+10h"};
        QTest::newRow("Mumbai in winter")
            << QByteArray("Asia/Kolkata") << winter
            << QStringList{"San Francisco", "New York", "London", "Berlin", "Tokyo", "Sydney"}
            << QStringList{"\u221213h 30m", "\u221210h 30m", "\u22125h 30m", "\u22124h 30m",
                           "+3h 30m", "+5h 30m"};
        // On 20 March the United States is on summer time and Europe isn't yet. New York is at
        // UTC−4 against Berlin's UTC+1, so the gap is 5 hours instead of the winter's 6.
        QTest::newRow("Berlin while America has moved its clocks")
            << QByteArray("Europe/Berlin") << utc(2026, 3, 20, 12, 0)
            << QStringList{"San Francisco", "New York", "London", "Mumbai", "Tokyo", "Sydney"}
            << QStringList{"\u22128h", "\u22125h", "\u22121h", "+4h 30m", "+8h", "+10h"};
        // Auckland is at UTC+13 in January, a time none of the places has, so all seven are
        // listed; Sydney at UTC+11 is 2 hours behind.
        QTest::newRow("a zone none of them shares")
            << QByteArray("Pacific/Auckland") << winter
            << QStringList{"San Francisco", "New York", "London", "Berlin", "Mumbai", "Tokyo",
                           "Sydney"}
            << QStringList{"\u221221h", "\u221218h", "\u221213h", "\u221212h", "\u22127h 30m",
                           "\u22124h", "\u22122h"};
    }
    void worldClock()
    {
        QFETCH(QByteArray, local);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, names);
        QFETCH(QStringList, offsets);
        const QVariantList rows = ClockFace::worldClock(now, QTimeZone(local), QLocale("de_DE"));
        QCOMPARE(column(rows, "name"), names);
        QCOMPARE(column(rows, "offset"), offsets);
    }

    // A zone the system doesn't know stays in the list, with the local time and +0h.
    void unknownZoneShowsLocalTime()
    {
        const QTimeZone local("Europe/Berlin");
        const QDateTime now = utc(2026, 1, 15, 12, 0);
        const ClockPlaces::Place nowhere{QStringLiteral("Nowhere"), "Nowhere/Nothing"};
        // Guards the premise: if the system did know this zone, the checks below would prove
        // nothing about the fallback.
        QVERIFY(!QTimeZone(nowhere.zone).isValid());
        const QTimeZone zone = ClockPlaces::zone(nowhere, local);
        QCOMPARE(ClockPlaces::offsetText(zone, now, local), QStringLiteral("+0h"));
        // The fallback is Berlin, so 12:00 UTC reads 13:00.
        QCOMPARE(ClockText::make(now, zone, QLocale("de_DE")).time, QStringLiteral("13:00"));
    }

    void hands_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("hour");
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("second");
        QTest::newRow("3:00:00") << QTime(3, 0) << 90.0 << 1080.0 << 6480.0;
        // Half past three puts the hour hand at 3.5 × 30 = 105 degrees. Without its whole turns,
        // 1260 leaves 180, the bottom of the dial, and 7560 leaves 0, the top.
        QTest::newRow("3:30:00") << QTime(3, 30) << 105.0 << 1260.0 << 7560.0;
    }
    void hands()
    {
        QFETCH(QTime, time);
        QFETCH(double, hour);
        QFETCH(double, minute);
        QFETCH(double, second);
        const QVariantMap hands = ClockFace::hands(time);
        // The hour angle is compared as it is, so it must not carry extra turns.
        QCOMPARE(hands.value("hour").toDouble(), hour);
        // The minute and second hands point the same way modulo whole turns: at 12 on the hour.
        QCOMPARE(std::fmod(hands.value("minute").toDouble(), 360.0), std::fmod(minute, 360.0));
        QCOMPARE(std::fmod(hands.value("second").toDouble(), 360.0), std::fmod(second, 360.0));
    }

    // The sun rises at the left end at 6:30, stands at the top at 12:30 and sets at 18:30; the
    // moon shows outside those hours.
    void dayArc_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("day");
        QTest::addColumn<QPointF>("sun");
        // Outside the day the position is a mere filler, since the test returns before reading it.
        QTest::newRow("6:29") << QTime(6, 29) << false << QPointF();
        // Both ends belong to the day. With centre 40 and radius 37 the arc runs from x = 3 to x =
        // 77, and its top is at y = 39 − 37 = 2.
        QTest::newRow("6:30") << QTime(6, 30) << true << QPointF(3, 39);
        QTest::newRow("12:30") << QTime(12, 30) << true << QPointF(40, 2);
        QTest::newRow("18:30") << QTime(18, 30) << true << QPointF(77, 39);
        QTest::newRow("18:31") << QTime(18, 31) << false << QPointF();
    }
    void dayArc()
    {
        QFETCH(QTime, time);
        QFETCH(bool, day);
        QFETCH(QPointF, sun);
        const QVariantMap arc = ClockFace::dayArc(time);
        QCOMPARE(arc.value("day").toBool(), day);
        if (!day)
            return;
        // An 80 × 40 arc: centre 40, baseline 39, radius 37.
        const QPointF at = ClockFace::sun(80, 40, arc.value("progress").toDouble());
        // A small tolerance absorbs rounding in the arc's arithmetic, and the message prints the
        // point actually found.
        QVERIFY2(qAbs(at.x() - sun.x()) < 1e-9 && qAbs(at.y() - sun.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
    }

    // The dates follow the locale's order, without the year; the long time carries seconds.
    void dates()
    {
        const QDateTime now(QDate(2026, 3, 2), QTime(9, 5, 7), Qt::LocalTime);
        // The eyebrow shortens the month's name; the title spells it out.
        QCOMPARE(ClockFace::eyebrowDate(now, QLocale("en_US")), QStringLiteral("Monday, Mar 2"));
        QCOMPARE(ClockFace::titleDate(now, QLocale("en_US")), QStringLiteral("Monday, March 2"));
        QCOMPARE(ClockFace::titleDate(now, QLocale("de_DE")), QStringLiteral("Montag, 2. März"));
        QCOMPARE(ClockFace::longTime(now, QLocale("de_DE")), QStringLiteral("09:05:07"));
        // Only the start is compared, because what follows the seconds, the space and the period,
        // can differ between versions of the locale data.
        QVERIFY(ClockFace::longTime(now, QLocale("en_US")).startsWith(QStringLiteral("9:05:07")));
    }
};

QTEST_GUILESS_MAIN(ClockFaceTest)
#include "ClockFaceTest.moc"

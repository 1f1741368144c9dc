// The sky's astronomy: the moon's phase, sunrise and sunset, the next full moon. Besides the
// computation's own figures, the results are held against published ones: sunrise and sunset
// times from the timeanddate.com sun tables for 2024 (to the minute) and the moon's phases of
// January 2024 from the US Naval Observatory's phase table.

#include "Pelorin/Core/Widgets/Sky.h"

#include <QTest>

#include <cmath>

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

const QDateTime reference = QDateTime::fromSecsSinceEpoch(947182440, Qt::UTC);

QDateTime afterReference(double days)
{
    return reference.addMSecs(qint64(std::llround(days * 86400 * 1000)));
}

// Seconds between two instants, as a text for failure messages.
QByteArray apart(const QDateTime& a, const QDateTime& b)
{
    return QByteArray::number(double(a.msecsTo(b)) / 1000) + " s: " + a.toString(Qt::ISODate).toUtf8()
           + " vs " + b.toString(Qt::ISODate).toUtf8();
}

} // namespace

class SkyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moonPhases_data();
    void moonPhases();
    void sunTimes_data();
    void sunTimes();
    void publishedSunTimes_data();
    void publishedSunTimes();
    void polarDayAndNight();
    void nextFullMoon();
};

void SkyTest::moonPhases_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("lit");
    QTest::addColumn<double>("within");
    QTest::newRow("reference new moon") << reference << "New moon" << "moonphase.new.moon" << 0.0 << 1e-12;
    QTest::newRow("half a month later") << afterReference(14.765) << "Full moon"
                                        << "moonphase.full.moon" << 1.0 << 1e-8;
    QTest::newRow("29.5 days rounds up to new")
        << afterReference(29.5) << "New moon" << "moonphase.new.moon" << 0.00001 << 1e-5;
    // The first band begins at a sixteenth of the month.
    QTest::newRow("just before 1/16") << afterReference(29.530588853 / 16 - 1e-6) << "New moon"
                                      << "moonphase.new.moon" << 0.038 << 1e-3;
    QTest::newRow("just after 1/16") << afterReference(29.530588853 / 16 + 1e-6) << "Waxing crescent"
                                     << "moonphase.waxing.crescent" << 0.038 << 1e-3;
    QTest::newRow("just after 15/16") << afterReference(29.530588853 * 15 / 16 + 1e-6) << "New moon"
                                      << "moonphase.new.moon" << 0.038 << 1e-3;
    QTest::newRow("before the reference") << QDateTime::fromSecsSinceEpoch(0, Qt::UTC) << "Last quarter"
                                          << "moonphase.last.quarter" << 0.450 << 1e-3;
    QTest::newRow("2026 begins") << utc(2026, 1, 1, 0, 0) << "Waxing gibbous"
                                 << "moonphase.waxing.gibbous" << 0.911 << 1e-3;
    // Published phases (US Naval Observatory, January 2024).
    QTest::newRow("new moon 2024-01-11 11:57") << utc(2024, 1, 11, 11, 57) << "New moon"
                                               << "moonphase.new.moon" << 0.0 << 0.03;
    QTest::newRow("first quarter 2024-01-18 03:52") << utc(2024, 1, 18, 3, 52) << "First quarter"
                                                    << "moonphase.first.quarter" << 0.5 << 0.1;
    QTest::newRow("full moon 2024-01-25 17:54") << utc(2024, 1, 25, 17, 54) << "Full moon"
                                                << "moonphase.full.moon" << 1.0 << 0.03;
    QTest::newRow("last quarter 2024-02-02 23:18") << utc(2024, 2, 2, 23, 18) << "Last quarter"
                                                   << "moonphase.last.quarter" << 0.5 << 0.1;
}

void SkyTest::moonPhases()
{
    QFETCH(QDateTime, instant);
    QFETCH(QString, name);
    QFETCH(QString, symbol);
    QFETCH(double, lit);
    QFETCH(double, within);
    const Sky::Moon moon = Sky::moon(instant);
    QCOMPARE(moon.name, name);
    QCOMPARE(moon.symbol, symbol);
    QVERIFY2(std::fabs(moon.lit - lit) <= within, QByteArray::number(moon.lit));
}

void SkyTest::sunTimes_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDateTime>("rise");
    QTest::addColumn<QDateTime>("set");
    QTest::newRow("London, solstice") << utc(2024, 6, 21, 12, 0) << 51.5 << -0.13
                                      << utc(2024, 6, 21, 3, 43, 10) << utc(2024, 6, 21, 20, 21, 28);
    QTest::newRow("equator, equinox") << utc(2024, 3, 20, 12, 0) << 0.0 << 0.0
                                      << utc(2024, 3, 20, 6, 4, 3) << utc(2024, 3, 20, 18, 10, 43);
    // East is positive: the day of a place at 90° east begins before midnight UTC.
    QTest::newRow("90 east") << utc(2024, 6, 21, 12, 0) << 0.0 << 90.0
                             << utc(2024, 6, 20, 23, 58, 7) << utc(2024, 6, 21, 12, 5, 23);
    // The day is the place's local mean solar day, whatever the computer's time zone.
    QTest::newRow("San Francisco at 06:00 UTC") << utc(2024, 6, 21, 6, 0) << 37.77 << -122.42
                                                << utc(2024, 6, 20, 12, 47, 56) << utc(2024, 6, 21, 3, 34, 45);
    QTest::newRow("San Francisco at 09:00 UTC") << utc(2024, 6, 21, 9, 0) << 37.77 << -122.42
                                                << utc(2024, 6, 21, 12, 48, 8) << utc(2024, 6, 22, 3, 34, 57);
}

void SkyTest::sunTimes()
{
    QFETCH(QDateTime, instant);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDateTime, rise);
    QFETCH(QDateTime, set);
    const std::optional<Sky::Sun> sun = Sky::sun(instant, latitude, longitude);
    QVERIFY(sun);
    // To the second, the fraction dropped.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(sun->rise.toSecsSinceEpoch(), Qt::UTC), rise);
    QCOMPARE(QDateTime::fromSecsSinceEpoch(sun->set.toSecsSinceEpoch(), Qt::UTC), set);
}

void SkyTest::publishedSunTimes_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDateTime>("rise");
    QTest::addColumn<QDateTime>("set");
    // timeanddate.com, local times converted to UTC.
    QTest::newRow("London 2024-06-21 (04:43, 21:21 BST)")
        << utc(2024, 6, 21, 12, 0) << 51.5074 << -0.1278 << utc(2024, 6, 21, 3, 43)
        << utc(2024, 6, 21, 20, 21);
    QTest::newRow("San Francisco 2024-06-21 (05:48, 20:35 PDT)")
        << utc(2024, 6, 21, 20, 0) << 37.7749 << -122.4194 << utc(2024, 6, 21, 12, 48)
        << utc(2024, 6, 22, 3, 35);
    QTest::newRow("Sydney 2024-06-21 (07:00, 16:54 AEST)")
        << utc(2024, 6, 21, 2, 0) << -33.8688 << 151.2093 << utc(2024, 6, 20, 21, 0)
        << utc(2024, 6, 21, 6, 54);
    QTest::newRow("Berlin 2024-12-21 (08:15, 15:54 CET)")
        << utc(2024, 12, 21, 11, 0) << 52.52 << 13.405 << utc(2024, 12, 21, 7, 15)
        << utc(2024, 12, 21, 14, 54);
}

void SkyTest::publishedSunTimes()
{
    QFETCH(QDateTime, instant);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDateTime, rise);
    QFETCH(QDateTime, set);
    const std::optional<Sky::Sun> sun = Sky::sun(instant, latitude, longitude);
    QVERIFY(sun);
    // A published minute covers its whole minute; the sunrise equation is good to a minute or so.
    const qint64 slack = 2 * 60 * 1000;
    QVERIFY2(std::llabs(rise.addSecs(30).msecsTo(sun->rise)) <= slack, apart(rise, sun->rise));
    QVERIFY2(std::llabs(set.addSecs(30).msecsTo(sun->set)) <= slack, apart(set, sun->set));
}

void SkyTest::polarDayAndNight()
{
    // Longyearbyen: the sun never sets at midsummer and never rises at midwinter.
    QVERIFY(!Sky::sun(utc(2024, 6, 21, 12, 0), 78, 15));
    QVERIFY(!Sky::sun(utc(2024, 12, 21, 12, 0), 78, 15));
    QVERIFY(!Sky::sun(utc(2024, 12, 21, 12, 0), 90, 0));
    QVERIFY(Sky::sun(utc(2024, 3, 20, 12, 0), 78, 15));
}

void SkyTest::nextFullMoon()
{
    // The mean lunation's full moon, within a day of the published one (2024-01-25 17:54 UTC).
    const QDateTime full = Sky::nextFullMoon(utc(2024, 1, 1, 0, 0));
    QCOMPARE(QDateTime::fromSecsSinceEpoch(full.toSecsSinceEpoch(), Qt::UTC), utc(2024, 1, 26, 2, 38, 15));
    QVERIFY2(std::llabs(utc(2024, 1, 25, 17, 54).secsTo(full)) < 86400, apart(full, utc(2024, 1, 25, 17, 54)));
    QCOMPARE(Sky::moon(full).name, QStringLiteral("Full moon"));

    // Always ahead, by at most one month: at a full moon itself, the next one.
    const qint64 month = qint64(std::llround(Sky::synodicMonth * 86400 * 1000));
    for (const QDateTime& from : {full, reference, QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                  utc(2026, 12, 13, 23, 59)}) {
        const qint64 wait = from.msecsTo(Sky::nextFullMoon(from));
        QVERIFY2(wait > 0 && wait <= month, QByteArray::number(wait));
    }
    QVERIFY(full.msecsTo(Sky::nextFullMoon(full)) > month - 1000);
}

QTEST_GUILESS_MAIN(SkyTest)
#include "SkyTest.moc"

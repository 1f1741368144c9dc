#include "Pelorin/Core/DayChange.h"
#include "Pelorin/Platform/SystemWake.h"
#include "Pelorin/Platform/TimeZoneChange.h"
#include "Support/SteppedClock.h"

#include <QtTest>

class DayChangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Told once at local midnight, and again at the next one.
    void toldAtEachMidnight()
    {
        SteppedClock clock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 0), Qt::LocalTime));
        SystemWake wake;
        TimeZoneChange zone;
        DayChange day(clock, wake, zone);
        QSignalSpy spy(&day, &DayChange::dayChanged);
        clock.advance(59);
        QCOMPARE(spy.count(), 0);
        clock.advance(1);
        QCOMPARE(spy.count(), 1);
        clock.advance(24 * 3600 - 1);
        QCOMPARE(spy.count(), 1);
        clock.advance(1);
        QCOMPARE(spy.count(), 2);
    }

    // The timer stood still while the machine slept past midnight: the wake tells of the new
    // day and arms the timer for the next midnight.
    void wakeAfterMidnightTells()
    {
        SteppedClock clock(QDateTime(QDate(2026, 3, 2), QTime(22, 0), Qt::LocalTime));
        SystemWake wake;
        TimeZoneChange zone;
        DayChange day(clock, wake, zone);
        QSignalSpy spy(&day, &DayChange::dayChanged);
        clock.shiftWall(3 * 3600); // asleep until 01:00
        Q_EMIT wake.woke();
        QCOMPARE(spy.count(), 1);
        clock.advance(2 * 3600); // the timer armed before the sleep is gone
        QCOMPARE(spy.count(), 1);
        clock.advance(21 * 3600);
        QCOMPARE(spy.count(), 2);
    }

    // A new time zone moves midnight: the timer is armed for the new one.
    void timeZoneChangeRearms()
    {
        SteppedClock clock(QDateTime(QDate(2026, 3, 2), QTime(20, 0), Qt::LocalTime));
        SystemWake wake;
        TimeZoneChange zone;
        DayChange day(clock, wake, zone);
        QSignalSpy spy(&day, &DayChange::dayChanged);
        clock.shiftWall(3 * 3600 + 1800); // the local time is now 23:30
        Q_EMIT zone.changed();
        QCOMPARE(spy.count(), 0);
        clock.advance(1800);
        QCOMPARE(spy.count(), 1);
    }

    void untilMidnight()
    {
        QCOMPARE(
            DayChange::untilMidnight(QDateTime(QDate(2026, 3, 2), QTime(23, 0), Qt::LocalTime)),
            3600.0);
        QCOMPARE(DayChange::untilMidnight(QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::LocalTime)),
                 86400.0);
    }
};

QTEST_GUILESS_MAIN(DayChangeTest)
#include "DayChangeTest.moc"

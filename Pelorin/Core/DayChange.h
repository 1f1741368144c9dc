#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QDate>
#include <QObject>

class SystemWake;
class TimeZoneChange;

// Tells when the local calendar day changes: a timer runs to the next local midnight, and is
// armed again after the machine wakes (timers stand still while it sleeps) and when the time
// zone changes (midnight moved). Main thread only.
class DayChange final : public QObject {
    Q_OBJECT
public:
    DayChange(Clock& clock, SystemWake& wake, TimeZoneChange& timeZone, QObject* parent = nullptr);
    ~DayChange() override;

    // Seconds from `now` to the next local midnight.
    static double untilMidnight(const QDateTime& now);

Q_SIGNALS:
    // The local date is another than when last looked at.
    void dayChanged();

private:
    // Tells of a new day if there is one, then arms the timer for the next midnight.
    void look();

    Clock& m_clock;
    QDate m_day;
    Clock::Handle m_timer;
};

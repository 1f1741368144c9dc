#include "Pelorin/Core/DayChange.h"

#include "Pelorin/Platform/SystemWake.h"
#include "Pelorin/Platform/TimeZoneChange.h"

#include <algorithm>

DayChange::DayChange(Clock& clock, SystemWake& wake, TimeZoneChange& timeZone, QObject* parent)
    : QObject(parent), m_clock(clock), m_day(clock.now().date())
{
    connect(&wake, &SystemWake::woke, this, &DayChange::look);
    connect(&timeZone, &TimeZoneChange::changed, this, &DayChange::look);
    look();
}

DayChange::~DayChange() = default;

double DayChange::untilMidnight(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime midnight(local.date().addDays(1), QTime(0, 0), Qt::LocalTime);
    return local.msecsTo(midnight) / 1000.0;
}

void DayChange::look()
{
    const QDate today = m_clock.now().date();
    if (today != m_day) {
        m_day = today;
        Q_EMIT dayChanged();
    }
    // A timer that fires a moment early finds the same day and simply waits a little longer.
    m_timer = m_clock.after(std::max(untilMidnight(m_clock.now()), 0.5), [this] { look(); });
}

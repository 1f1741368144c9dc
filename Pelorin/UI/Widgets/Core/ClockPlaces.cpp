/*
 * Holds a fixed table of cities and compares their time zones with a local one. Offsets are worked
 * out at a given moment, because daylight saving shifts them through the year, so one list should
 * be built with the same `now` throughout.
 */
#include "Pelorin/UI/Widgets/Core/ClockPlaces.h"

#include <cstdlib>

const QList<ClockPlaces::Place>& ClockPlaces::places()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<Place> table{
        {QStringLiteral("San Francisco"), "America/Los_Angeles"},
        {QStringLiteral("New York"), "America/New_York"},
        {QStringLiteral("London"), "Europe/London"},
        {QStringLiteral("Berlin"), "Europe/Berlin"},
        {QStringLiteral("Mumbai"), "Asia/Kolkata"},
        {QStringLiteral("Tokyo"), "Asia/Tokyo"},
        {QStringLiteral("Sydney"), "Australia/Sydney"},
    };
    return table;
}

QList<ClockPlaces::Place> ClockPlaces::nearby(const QDateTime& now, const QTimeZone& local)
{
    const int localOffset = local.offsetFromUtc(now);
    QList<Place> result;
    for (const Place& place : places()) {
        const QTimeZone zone(place.zone);
        // Compares offsets, not identifiers: with a Berlin local zone in winter, Berlin (3600 s)
        // drops out and London (0 s) stays.
        if (!zone.isValid() || zone.offsetFromUtc(now) != localOffset)
            result.append(place);
    }
    return result;
}

QTimeZone ClockPlaces::zone(const Place& place, const QTimeZone& local)
{
    const QTimeZone zone(place.zone);
    return zone.isValid() ? zone : local;
}

QString ClockPlaces::offsetText(const QTimeZone& zone, const QDateTime& now, const QTimeZone& local)
{
    // Seconds, positive when the zone is ahead: Mumbai 19800 less Berlin's winter 3600 is 16200,
    // giving 4 hours and 1800 / 60 = 30 minutes. Equal offsets give "+0h".
    const int difference = zone.offsetFromUtc(now) - local.offsetFromUtc(now);
    const QString sign = difference < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    const int absolute = std::abs(difference);
    const int hours = absolute / 3600;
    const int minutes = absolute % 3600 / 60;
    if (minutes == 0)
        return QStringLiteral("%1%2h").arg(sign).arg(hours);
    return QStringLiteral("%1%2h %3m").arg(sign).arg(hours).arg(minutes);
}

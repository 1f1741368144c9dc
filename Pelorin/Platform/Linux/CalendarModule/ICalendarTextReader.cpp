/*
 * Gives each request a new ICalendarOccurrences, so the texts and zone definitions gathered for
 * one window stay apart from another's.
 */
#include "Pelorin/Platform/Linux/CalendarModule/ICalendarTextReader.h"

#include "Pelorin/Platform/Linux/CalendarModule/ICalendarOccurrences.h"

std::unique_ptr<CalendarTextReader::Occurrences>
ICalendarTextReader::occurrences(qint64 from, qint64 to, const QByteArray& systemZone,
                                 ZoneLookup lookup)
{
    return std::make_unique<ICalendarOccurrences>(from, to, systemZone, std::move(lookup));
}

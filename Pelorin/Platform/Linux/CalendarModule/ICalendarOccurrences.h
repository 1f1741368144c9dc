#pragma once

#include "Pelorin/Platform/Linux/CalendarTextReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

struct icalcomponent_impl;
struct icalproperty_impl;
struct icaltimetype;
struct _icaltimezone;

// The occurrences of a calendar's events in a window of time, from the events' iCalendar text as
// the calendar service hands them out: single events, and repeating ones expanded by their rules
// (RRULE, RDATE, EXDATE) with their changed or moved occurrences (RECURRENCE-ID) in the place of
// the ones they replace. Times without a zone are in the system's zone; a zone that is neither a
// known location nor among the text's own is asked of `lookup`.
//
// Bounds: a text over `maxTextBytes` is skipped, so is every component past `maxComponents`; a
// rule takes at most `maxSteps` steps (from the event's start, or for a rule without a count from
// a day before the window), and at most `maxOccurrences` come out in all.
class ICalendarOccurrences final : public CalendarTextReader::Occurrences {
public:
    static constexpr qsizetype maxTextBytes = CalendarTextReader::maxTextBytes;
    static constexpr int maxComponents = CalendarTextReader::maxComponents;
    static constexpr int maxSteps = 100000;
    static constexpr int maxOccurrences = 10000;

    using ZoneLookup = CalendarTextReader::ZoneLookup;

    // The window is [from, to) in seconds since 1970; `systemZone` is a zone's location
    // ("Europe/Berlin"), UTC when empty or unknown.
    ICalendarOccurrences(qint64 from, qint64 to, const QByteArray& systemZone,
                         ZoneLookup lookup = {});
    ~ICalendarOccurrences() override;

    ICalendarOccurrences(const ICalendarOccurrences&) = delete;
    ICalendarOccurrences& operator=(const ICalendarOccurrences&) = delete;

    // Takes the events of one text: a VEVENT, or a VCALENDAR with VEVENTs and VTIMEZONEs. An
    // event seen before (the same UID and RECURRENCE-ID) is kept as first seen.
    void add(const QByteArray& text) override;

    // The UIDs of the events taken so far that repeat or change one occurrence of a repeating
    // event: the service hands out only what falls in a window, so the occurrences of these
    // are right only once every part of them is taken.
    QList<QByteArray> repeatingUIDs() const override;

    // The occurrences that overlap the window, event by event in the order taken, each event's in
    // time order. Only the fields of the events themselves are set: not `ownAddresses` nor
    // `calendarColor`.
    QList<CalendarEvents::Event> occurrences() override;

private:
    struct Event;  // one UID's parts
    struct Moment; // a time as written, with its zone and its second
    struct Span;   // one occurrence found

    void take(icalcomponent_impl* component);
    _icaltimezone* zone(const char* tzid);
    Moment moment(icalproperty_impl* property, const icaltimetype& time);
    qint64 seconds(const icaltimetype& time, _icaltimezone* zone) const;
    // The occurrence a component of its own stands for: its start and end.
    bool single(icalcomponent_impl* component, Span& span);
    void expand(const Event& event, QList<CalendarEvents::Event>& out);
    bool overlaps(qint64 start, qint64 end) const;

    const qint64 m_from;
    const qint64 m_to;
    ZoneLookup m_lookup;
    _icaltimezone* m_systemZone = nullptr;
    icalcomponent_impl* m_zones = nullptr; // a VCALENDAR holding the VTIMEZONEs seen or looked up
    QHash<QByteArray, _icaltimezone*> m_zoneByID;
    QList<Event> m_events;
    QHash<QByteArray, qsizetype> m_eventByUID; // into m_events
    QSet<QByteArray> m_seen; // UID + "\n" + RECURRENCE-ID of every component taken
    int m_components = 0;
};

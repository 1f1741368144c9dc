#pragma once

#include "Pelorin/Platform/CalendarEvents.h"

#include <QByteArray>
#include <QList>
#include <QtPlugin>

#include <functional>
#include <memory>

// What reads the events' iCalendar text into occurrences, with libical. It lives in a module of
// its own (pelorin-calendar.so) that EdsCalendarEvents loads when the calendar is first read, so
// that a dock without a calendar card maps no calendar library.
class CalendarTextReader {
public:
    // At most this many components are taken from a text or an answer.
    static constexpr int maxComponents = 20000;
    // A component's text longer than this many bytes is left out.
    static constexpr qsizetype maxTextBytes = 1 << 20;

    // The VTIMEZONE text of the zone with this TZID; empty when unknown.
    using ZoneLookup = std::function<QByteArray(const QByteArray& tzid)>;

    // The occurrences of the events taken, in one window of time (see ICalendarOccurrences).
    class Occurrences {
    public:
        virtual ~Occurrences() = default;
        // Takes the events of one text: a VEVENT, or a VCALENDAR with VEVENTs and VTIMEZONEs.
        virtual void add(const QByteArray& text) = 0;
        // The UIDs of the events taken so far that repeat or change one occurrence of a
        // repeating event.
        virtual QList<QByteArray> repeatingUIDs() const = 0;
        // The occurrences that overlap the window.
        virtual QList<CalendarEvents::Event> occurrences() = 0;
    };

    virtual ~CalendarTextReader() = default;

    // The window is [from, to) in seconds since 1970; `systemZone` is a zone's location
    // ("Europe/Berlin"), UTC when empty or unknown.
    virtual std::unique_ptr<Occurrences> occurrences(qint64 from, qint64 to,
                                                     const QByteArray& systemZone,
                                                     ZoneLookup lookup) = 0;
};

#define CalendarTextReader_iid "app.pelorin.Pelorin.CalendarTextReader/1"
Q_DECLARE_INTERFACE(CalendarTextReader, CalendarTextReader_iid)

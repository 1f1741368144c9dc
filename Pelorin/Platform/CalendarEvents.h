#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The events of the desktop's calendars, as their service stores them: every enabled calendar,
// repeating events expanded into their occurrences. Read-only.
class CalendarEvents : public QObject {
    Q_OBJECT
public:
    struct Attendee {
        QString address; // as stored, often with "mailto:"
        QString status; // the participation status in capitals: "ACCEPTED", "DECLINED", …
        bool operator==(const Attendee&) const = default;
    };

    // One occurrence of an event.
    struct Event {
        QString uid; // the event's identifier in its calendar; may be empty
        QString title; // null when the event has none
        QDateTime start;
        QDateTime end;
        bool isAllDay = false; // its start is a date without a time
        QString status; // the event's status in capitals ("CANCELLED", …); empty when none
        QList<Attendee> attendees;
        // The addresses under which the calendar's owner appears among the attendees.
        QStringList ownAddresses;
        std::optional<QColor> calendarColor;
        QString url; // its link field, empty when none
        QString location;
        QString notes;
        bool operator==(const Event&) const = default;
    };

    // The occurrences that overlap the window, in the calendars' order; none when the calendar
    // service can't be reached.
    using Reply = std::function<void(std::optional<QList<Event>> events)>;

    using QObject::QObject;

    // Reads the occurrences overlapping [from, to); answers once on `context`'s thread (never
    // once it is gone).
    virtual void read(const QDateTime& from, const QDateTime& to, QObject* context,
                      Reply reply) = 0;
    // Follows the calendars' changes (events added, changed or removed; calendars enabled or
    // disabled) while `on`.
    virtual void watch(bool on) = 0;

Q_SIGNALS:
    // Something in the calendars changed: read again.
    void changed();
};

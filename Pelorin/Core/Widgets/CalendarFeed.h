#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/CalendarEvents.h"
#include "Pelorin/Platform/Clock.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The next timed events of today and tomorrow from the desktop's calendars, each with the call
// link found in it, for the calendar widget, the mode suggestions and the permissions page. Reads
// only while a widget shows it (`isActive`: at start, on every change the calendars tell of and
// every minute), or when a reader asks for a `refresh`. Main thread only.
//
// Access is the calendar service's answer: granted once it answers a read, denied when it
// can't be reached. It is learnt again at each start and by `requestAccess`.
class CalendarFeed final : public SwitchedFeed {
    Q_OBJECT

public:
    enum class Access { notAsked, granted, denied };

    // One occurrence of a timed event.
    struct Event {
        // The event's identifier (its title when it has none), "@" and its start in seconds
        // since 1970, so that each occurrence of a repeating event has its own.
        QString id;
        QString title; // "Untitled event" when it has none
        QDateTime start;
        QDateTime end;
        std::optional<QColor> calendarColor;
        // The call link found in the event, if any: always http or https.
        std::optional<QUrl> joinURL;
        bool operator==(const Event&) const = default;
    };

    // The most events `upcoming` holds.
    static constexpr int maximumCount = 8;
    // Seconds between the reads while active.
    static constexpr double refreshInterval = 60;

    CalendarFeed(CalendarEvents& source, Clock& clock, QObject* parent = nullptr);
    ~CalendarFeed() override;

    Access access() const { return m_access; }
    void setAccess(Access access);
    // Asks the calendar service again; its answer sets `access` and the list.
    void requestAccess();

    // Today's and tomorrow's remaining timed events of the last read, in start order.
    const QList<Event>& upcoming() const { return m_upcoming; }
    void setUpcoming(const QList<Event>& events);

    // Reads the calendars again (the result arrives later); without access it empties the list.
    void refresh();

    // The first event of `upcoming` that has not ended at `at`: the one under way, else the next.
    std::optional<Event> next(const QDateTime& at) const;

    // The events to list at `now` from the occurrences the calendars gave, in their order: timed,
    // not over, not cancelled and not declined by the user, by start (ties keep their order),
    // the first `maximumCount`.
    static QList<Event> upcomingFrom(const QList<CalendarEvents::Event>& found,
                                     const QDateTime& now);
    // The end of the window read at `now`: the end of tomorrow.
    static QDateTime windowEnd(const QDateTime& now);
    // The call link of an occurrence: its link field when that is a call, else the first call
    // link in its location, then its notes.
    static std::optional<QUrl> joinURL(const CalendarEvents::Event& event);
    // Whether a link is a video call: an http or https link to a call service's host (or a
    // subdomain of one). Other schemes never count, whatever their host.
    static bool isCall(const QUrl& url);
    // Whether the calendar's owner is among the attendees and has declined.
    static bool declined(const CalendarEvents::Event& event);
    // The http and https links written in free text, in text order.
    static QList<QUrl> linksIn(const QString& text);

Q_SIGNALS:
    void accessChanged();
    void upcomingChanged();

protected:
    void start() override;
    void stop() override;

private:
    void read();
    void take(const std::optional<QList<CalendarEvents::Event>>& found);

    CalendarEvents& m_source;
    Clock& m_clock;
    Clock::Handle m_timer;
    Access m_access = Access::notAsked;
    QList<Event> m_upcoming;
    bool m_isReading = false;
    bool m_readAgain = false;
};

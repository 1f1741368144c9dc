#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The calendar's events for the calendar widget and the mode suggestions. Reads only while a
// widget shows it (`isActive`), or when a reader asks for a `refresh`. Main thread only.
//
// No calendar service is read on Linux yet: access stays `notAsked` and the list empty until a
// reader of the desktop's calendar publishes through `setAccess` and `setUpcoming`.
class CalendarFeed final : public SwitchedFeed {
    Q_OBJECT

public:
    enum class Access { notAsked, granted, denied };

    // One occurrence of a timed event.
    struct Event {
        // The event's identifier, "@" and its start in seconds since 1970, so that each
        // occurrence of a repeating event has its own.
        QString id;
        QString title; // "Untitled event" when it has none
        QDateTime start;
        // The call link found in the event, if any.
        std::optional<QUrl> joinURL;
        bool operator==(const Event&) const = default;
    };

    explicit CalendarFeed(QObject* parent = nullptr);
    ~CalendarFeed() override;

    Access access() const { return m_access; }
    void setAccess(Access access);
    // Asks the desktop's calendar for access through `onRequestAccess`, whose reader publishes
    // the answer with `setAccess`. With no reader there is nothing that could be read: denied.
    void requestAccess();
    // Set by the reader of the desktop's calendar.
    std::function<void()> onRequestAccess;

    // Today's remaining timed events of the last refresh, in start order.
    const QList<Event>& upcoming() const { return m_upcoming; }
    void setUpcoming(const QList<Event>& events);

    // Reloads `upcoming`; without access it publishes an empty list.
    void refresh();

Q_SIGNALS:
    void accessChanged();
    void upcomingChanged();

private:
    Access m_access = Access::notAsked;
    QList<Event> m_upcoming;
};

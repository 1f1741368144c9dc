#include "Pelorin/Core/Widgets/CalendarFeed.h"

CalendarFeed::CalendarFeed(QObject* parent) : SwitchedFeed(parent) {}

CalendarFeed::~CalendarFeed() = default;

void CalendarFeed::setAccess(Access access)
{
    if (access == m_access)
        return;
    m_access = access;
    Q_EMIT accessChanged();
}

void CalendarFeed::requestAccess()
{
    if (onRequestAccess) {
        onRequestAccess();
        return;
    }
    setAccess(Access::denied);
    refresh();
}

void CalendarFeed::setUpcoming(const QList<Event>& events)
{
    if (events == m_upcoming)
        return;
    m_upcoming = events;
    Q_EMIT upcomingChanged();
}

void CalendarFeed::refresh()
{
    if (m_access != Access::granted)
        setUpcoming({});
}

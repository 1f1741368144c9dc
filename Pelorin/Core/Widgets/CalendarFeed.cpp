#include "Pelorin/Core/Widgets/CalendarFeed.h"

CalendarFeed::CalendarFeed(QObject* parent) : QObject(parent) {}

CalendarFeed::~CalendarFeed() = default;

void CalendarFeed::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    Q_EMIT isActiveChanged();
}

#include "Pelorin/Core/ModeSuggestions.h"

ModeSuggestions::ModeSuggestions(CalendarFeed& calendar, Clock& clock, QObject* parent)
    : QObject(parent)
{
    Q_UNUSED(calendar)
    Q_UNUSED(clock)
}

ModeSuggestions::~ModeSuggestions() = default;

void ModeSuggestions::update()
{
    // No suggestion is made yet.
}

void ModeSuggestions::dismiss()
{
    setIsHovered(false);
}

void ModeSuggestions::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
}

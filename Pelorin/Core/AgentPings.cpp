#include "Pelorin/Core/AgentPings.h"

AgentPings::AgentPings(QObject* parent) : QObject(parent) {}

AgentPings::~AgentPings() = default;

void AgentPings::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
}

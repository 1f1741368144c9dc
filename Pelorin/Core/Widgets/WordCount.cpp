#include "Pelorin/Core/Widgets/WordCount.h"

WordCount::WordCount(QObject* parent) : QObject(parent) {}

WordCount::~WordCount() = default;

void WordCount::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    Q_EMIT isActiveChanged();
}

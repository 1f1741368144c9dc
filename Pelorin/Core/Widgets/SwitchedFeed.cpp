#include "Pelorin/Core/Widgets/SwitchedFeed.h"

SwitchedFeed::SwitchedFeed(QObject* parent) : QObject(parent) {}

SwitchedFeed::~SwitchedFeed() = default;

void SwitchedFeed::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    Q_EMIT isActiveChanged();
    // An observer that switched it back meanwhile has already run that change's start or stop.
    if (m_isActive != active)
        return;
    if (active)
        start();
    else
        stop();
}

void SwitchedFeed::start() {}

void SwitchedFeed::stop() {}

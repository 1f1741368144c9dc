#include "Pelorin/Core/Widgets/OnAir.h"

OnAir::OnAir(QObject* parent) : QObject(parent) {}

OnAir::~OnAir() = default;

void OnAir::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    Q_EMIT isActiveChanged();
}

void OnAir::restoreForQuit()
{
    // Nothing mutes the microphone yet, so there is nothing to give back.
}

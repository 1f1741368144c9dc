#include "Pelorin/Core/HeldMessages.h"

HeldMessages::HeldMessages(QObject* parent) : QObject(parent) {}

HeldMessages::~HeldMessages() = default;

void HeldMessages::modeChanged(const Mode& mode)
{
    // Nothing is held yet, so there is no digest to show.
    Q_UNUSED(mode)
}

int HeldMessages::count(const Mode& mode) const
{
    Q_UNUSED(mode)
    return 0;
}

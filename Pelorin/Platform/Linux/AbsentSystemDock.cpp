#include "Pelorin/Platform/Linux/AbsentSystemDock.h"

bool AbsentSystemDock::isAvailable() const
{
    return false;
}

SystemDock::Settings AbsentSystemDock::read() const
{
    return {};
}

void AbsentSystemDock::write(const Settings&) {}

void AbsentSystemDock::restart() {}

SystemDock::Orientation AbsentSystemDock::orientation() const
{
    return Orientation::bottom;
}

QList<QMarginsF> AbsentSystemDock::heldRoom() const
{
    return {};
}

QList<QRectF> AbsentSystemDock::displays() const
{
    return {};
}

bool AbsentSystemDock::installPointerFilter(PointerFilter)
{
    return false;
}

void AbsentSystemDock::removePointerFilter() {}

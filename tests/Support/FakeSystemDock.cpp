#include "FakeSystemDock.h"

FakeSystemDock::FakeSystemDock(QObject* parent) : SystemDock(parent) {}

void FakeSystemDock::write(const Settings& settings)
{
    values = settings;
    writes.append(settings);
}

bool FakeSystemDock::installPointerFilter(PointerFilter newFilter)
{
    ++filterRequests;
    if (!grantsFilter)
        return false;
    filter = std::move(newFilter);
    return true;
}

void FakeSystemDock::removePointerFilter()
{
    filter = nullptr;
}

QPointF FakeSystemDock::movePointer(QPointF point) const
{
    if (!filter)
        return point;
    return filter(point).value_or(point);
}

void FakeSystemDock::setDisplays(const QList<QRectF>& bounds)
{
    displayBounds = bounds;
    Q_EMIT displaysChanged();
}

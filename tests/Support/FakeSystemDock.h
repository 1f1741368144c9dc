#pragma once

#include "Pelorin/Platform/SystemDock.h"

#include <QStringList>

// A system dock that a test scripts: its stored values, screens and displays, and whether it
// grants a pointer filter. It records every write and restart.
class FakeSystemDock final : public SystemDock {
    Q_OBJECT
public:
    explicit FakeSystemDock(QObject* parent = nullptr);

    bool isAvailable() const override { return available; }
    Settings read() const override { return values; }
    void write(const Settings& settings) override;
    void restart() override { ++restarts; }
    Orientation orientation() const override { return dockOrientation; }
    QList<QMarginsF> heldRoom() const override { return room; }
    QList<QRectF> displays() const override { return displayBounds; }
    bool installPointerFilter(PointerFilter filter) override;
    void removePointerFilter() override;

    // Moves the pointer to `point` through the installed filter; gives where it ends up.
    QPointF movePointer(QPointF point) const;
    // Changes the displays and says so.
    void setDisplays(const QList<QRectF>& bounds);

    bool available = true;
    Settings values;
    Orientation dockOrientation = Orientation::bottom;
    QList<QMarginsF> room;
    QList<QRectF> displayBounds;
    bool grantsFilter = true;

    QList<Settings> writes;
    int restarts = 0;
    int filterRequests = 0;
    PointerFilter filter; // the installed one, if any
};

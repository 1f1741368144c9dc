#pragma once

#include "Pelorin/Platform/SystemDock.h"

#include <QPointer>
#include <QStringList>

// The desktop's docks as a test scripts them: each dock's stored values and the values that hide
// it, the screens and displays, and whether a pointer filter is granted. Like the real docks, a
// write changes only the docks that are there. It records every write and restart.
class FakeSystemDock final : public SystemDock {
    Q_OBJECT
public:
    explicit FakeSystemDock(QObject* parent = nullptr);

    Settings read() const override { return values; }
    Settings hidingValues() const override;
    // At once, or, with `deferReads`, when `answerRead()` is called (with the values of then).
    void readLater(QObject* context,
                   std::function<void(const Settings& current, const Settings& hiding)> done) override;
    void answerRead();
    void write(const Settings& settings) override;
    void restart() override { ++restarts; }
    Orientation orientation() const override { return dockOrientation; }
    QList<QMarginsF> heldRoom() const override { return room; }
    QList<QRectF> displays() const override { return displayBounds; }
    bool installPointerFilter(PointerFilter filter) override;
    void removePointerFilter() override;
    bool canFilterPointer() const override { return filterPossible; }

    // Moves the pointer to `point` through the installed filter; gives where it ends up.
    QPointF movePointer(QPointF point) const;
    // Changes the displays and says so.
    void setDisplays(const QList<QRectF>& bounds);

    Settings values; // the docks there are
    Settings hiding; // what hides each dock, where it is there
    Orientation dockOrientation = Orientation::bottom;
    QList<QMarginsF> room;
    QList<QRectF> displayBounds;
    bool grantsFilter = true;
    // False for a platform that can never filter the pointer.
    bool filterPossible = true;

    bool deferReads = false;
    QList<std::function<void()>> pendingReads;

    QList<Settings> writes;
    int restarts = 0;
    int filterRequests = 0;
    PointerFilter filter; // the installed one, if any
};

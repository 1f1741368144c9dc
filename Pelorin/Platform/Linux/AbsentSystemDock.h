#pragma once

#include "Pelorin/Platform/SystemDock.h"

// The system dock on a Linux desktop, where there is no common one to hide: unavailable, and
// every operation leaves the desktop alone. A desktop-specific adapter can take its place.
class AbsentSystemDock final : public SystemDock {
    Q_OBJECT
public:
    using SystemDock::SystemDock;

    bool isAvailable() const override;
    Settings read() const override;
    void write(const Settings& settings) override;
    void restart() override;
    Orientation orientation() const override;
    QList<QMarginsF> heldRoom() const override;
    QList<QRectF> displays() const override;
    bool installPointerFilter(PointerFilter filter) override;
    void removePointerFilter() override;
};

#pragma once

#include "Pelorin/Core/Preferences.h"

#include <QRectF>

#include <functional>
#include <optional>

// What the dock layout and its heartbeat drive: a panel that stands on one edge of one display,
// can tuck away, move to another edge and be closed.
class DockPanel {
public:
    virtual ~DockPanel() = default;

    virtual std::optional<quint32> targetDisplay() const = 0;
    virtual void setTargetDisplay(std::optional<quint32> display) = 0;
    virtual void reposition() = 0;
    virtual bool isOnActiveSpace() const = 0;
    virtual void orderFrontRegardless() = 0;
    // Takes the panel off screen; its owner drops it afterwards.
    virtual void close() = 0;
    virtual bool hugsScreenEdge() const = 0;
    virtual void setHugsScreenEdge(bool hugs) = 0;
    virtual Preferences::DockPosition dockEdge() const = 0;
    // A change starts an edge move.
    virtual void setDockEdge(Preferences::DockPosition edge) = 0;
    virtual bool isTucked() const = 0;
    virtual bool movingEdge() const = 0;
    virtual void setTucked(bool tucked, bool animated) = 0;
    virtual QRectF glassFrame() const = 0;
    // Whether the panel keeps the strip of its edge that its bar covers at rest, so that other
    // windows (maximised ones) stop short of it. Off unless set.
    virtual void setReservesEdge(bool reserves) { Q_UNUSED(reserves) }

    // Whether the desktop asks for less motion: tucks are then instant and edge changes jump.
    // Unset: it doesn't.
    std::function<bool()> reduceMotion;
};

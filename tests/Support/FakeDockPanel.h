#pragma once

#include "Pelorin/UI/DockPanel.h"

#include <QList>

// A dock panel that only records what it is told. An edge change starts no move: a test sets
// `moving` itself.
class FakeDockPanel final : public DockPanel {
public:
    explicit FakeDockPanel(bool joinsAllSpaces, Preferences::DockPosition edge);

    std::optional<quint32> targetDisplay() const override { return target; }
    void setTargetDisplay(std::optional<quint32> display) override { target = display; }
    void reposition() override { ++repositions; }
    bool isOnActiveSpace() const override { return onActiveSpace; }
    void orderFrontRegardless() override { orderedFront = true; }
    void close() override { closed = true; }
    bool hugsScreenEdge() const override { return hugs; }
    void setHugsScreenEdge(bool value) override { hugs = value; }
    Preferences::DockPosition dockEdge() const override { return edge; }
    void setDockEdge(Preferences::DockPosition value) override;
    bool isTucked() const override { return tucked; }
    bool movingEdge() const override { return moving; }
    void setTucked(bool value, bool animated) override;
    QRectF glassFrame() const override { return glass; }

    struct Tuck {
        bool tucked = false;
        bool animated = false;
        bool operator==(const Tuck&) const = default;
    };

    const bool joinsAllSpaces;
    std::optional<quint32> target;
    int repositions = 0;
    bool onActiveSpace = true;
    bool orderedFront = false;
    bool closed = false;
    bool hugs = false;
    Preferences::DockPosition edge;
    QList<Preferences::DockPosition> edgeMoves;
    bool tucked = false;
    bool moving = false;
    // Every change of the tucked state, in order.
    QList<Tuck> tucks;
    QRectF glass;
};

#pragma once

#include "Pelorin/UI/Windowing/DockPanel.h"

#include <QList>

#include <memory>

// A dock panel that only records what it is told. An edge change starts no move: a test sets
// `moving` itself. The test keeps the panel and hands its owner a `handle` that forwards to it,
// so what happened to a panel can still be read after the owner dropped it.
class FakeDockPanel final : public DockPanel {
public:
    explicit FakeDockPanel(bool joinsAllSpaces, Preferences::DockPosition edge);

    // A panel that forwards every call to `panel` and marks it `dropped` when destroyed.
    static std::unique_ptr<DockPanel> handle(FakeDockPanel& panel);
    // The panel behind a handle; null for anything else.
    static FakeDockPanel* of(const DockPanel* handle);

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
    bool dropped = false;
    bool hugs = false;
    Preferences::DockPosition edge;
    QList<Preferences::DockPosition> edgeMoves;
    bool tucked = false;
    bool moving = false;
    // Every change of the tucked state, in order.
    QList<Tuck> tucks;
    QRectF glass;
};

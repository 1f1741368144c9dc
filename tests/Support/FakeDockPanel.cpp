/*
 * Records real changes of a dock panel's edge and tucked state, and wraps the panel in a handle
 * that forwards to it. The owner destroys the handle while the test goes on reading the panel, so
 * the panel must outlive its handles.
 */
#include "Support/FakeDockPanel.h"

FakeDockPanel::FakeDockPanel(bool joinsAllSpaces, Preferences::DockPosition edge)
    : joinsAllSpaces(joinsAllSpaces), edge(edge)
{
}

void FakeDockPanel::setDockEdge(Preferences::DockPosition value)
{
    // The edge given to the constructor counts as present, so setting it first adds nothing to
    // `edgeMoves`.
    if (value == edge)
        return;
    edge = value;
    edgeMoves.append(value);
}

void FakeDockPanel::setTucked(bool value, bool animated)
{
    // Only the state is compared: a repeated value with another `animated` is not recorded. As a
    // panel starts untucked, a first call with false leaves `tucks` empty.
    if (value == tucked)
        return;
    tucked = value;
    tucks.append({value, animated});
}

namespace {

class Handle final : public DockPanel {
public:
    explicit Handle(FakeDockPanel& panel) : panel(panel) {}
    // Writes into the panel, which must therefore still exist when the owner drops the handle.
    ~Handle() override { panel.dropped = true; }

    std::optional<quint32> targetDisplay() const override { return panel.targetDisplay(); }
    void setTargetDisplay(std::optional<quint32> display) override
    {
        panel.setTargetDisplay(display);
    }
    void reposition() override { panel.reposition(); }
    bool isOnActiveSpace() const override { return panel.isOnActiveSpace(); }
    void orderFrontRegardless() override { panel.orderFrontRegardless(); }
    void close() override { panel.close(); }
    bool hugsScreenEdge() const override { return panel.hugsScreenEdge(); }
    void setHugsScreenEdge(bool hugs) override { panel.setHugsScreenEdge(hugs); }
    Preferences::DockPosition dockEdge() const override { return panel.dockEdge(); }
    void setDockEdge(Preferences::DockPosition edge) override { panel.setDockEdge(edge); }
    bool isTucked() const override { return panel.isTucked(); }
    bool movingEdge() const override { return panel.movingEdge(); }
    void setTucked(bool tucked, bool animated) override { panel.setTucked(tucked, animated); }
    QRectF glassFrame() const override { return panel.glassFrame(); }

    FakeDockPanel& panel;
};

} // namespace

std::unique_ptr<DockPanel> FakeDockPanel::handle(FakeDockPanel& panel)
{
    return std::make_unique<Handle>(panel);
}

FakeDockPanel* FakeDockPanel::of(const DockPanel* handle)
{
    // The cast gives null for a null handle and for any other kind of panel, also for a
    // FakeDockPanel passed directly instead of through handle().
    const auto* forwarding = dynamic_cast<const Handle*>(handle);
    return forwarding ? &forwarding->panel : nullptr;
}

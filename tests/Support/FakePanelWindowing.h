#pragma once

#include "Pelorin/Platform/PanelWindowing.h"

#include <QHash>
#include <QList>

// Panel windowing that a test scripts: it records how each window was prepared, the input
// region and drawn area it was given and the order windows were brought front, and places
// windows on desktops it keeps itself.
class FakePanelWindowing final : public PanelWindowing {
public:
    struct Panel {
        int level = 0;
        bool keyable = false;
        bool joinsAllSpaces = false;
        // The desktop it was placed on when first brought front; none before that.
        std::optional<int> desktop;
        // The latest input region; none for the whole window.
        std::optional<QRectF> inputRegion;
        int inputRegionChanges = 0;
        // The latest drawn area; none for the whole window.
        std::optional<DrawnArea> drawnArea;
        // Every drawn area given, in order, each change once.
        QList<std::optional<DrawnArea>> drawnAreas;
        // The latest side areas.
        QList<DrawnArea> sideAreas;
        bool lifted = false;
    };

    void prepare(QWindow& window, int level, bool keyable, bool joinsAllSpaces) override;
    void orderFront(QWindow& window) override;
    void setLifted(QWindow& window, bool lifted) override { m_panels[&window].lifted = lifted; }
    void setInputRegion(QWindow& window, std::optional<QRectF> region) override;
    void setDrawnArea(QWindow& window, std::optional<DrawnArea> area) override;
    void setSideAreas(QWindow& window, const QList<DrawnArea>& areas) override
    {
        m_panels[&window].sideAreas = areas;
    }
    bool isOnCurrentDesktop(const QWindow& window) const override;
    bool isCompositing() const override { return compositing; }
    void willResize(QWindow&, QSize) override {}
    void framePresented(QWindow&) override {}

    // What was recorded for `window`; a default record for one never prepared.
    Panel panel(const QWindow* window) const { return m_panels.value(window); }

    int currentDesktop = 0;
    bool compositing = true;
    // Sets `compositing` and tells observers when it changed.
    void setCompositing(bool on)
    {
        if (on == compositing)
            return;
        compositing = on;
        Q_EMIT compositingChanged();
    }
    // Windows in the order they were brought front, the latest last.
    QList<const QWindow*> fronts;

private:
    QHash<const QWindow*, Panel> m_panels;
};

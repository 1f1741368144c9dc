/*
 * Keeps one record per window, keyed by its address, and creates it on first use by any setter.
 * Bringing a window front really shows it, so its QWindow state changes too.
 */
#include "FakePanelWindowing.h"

#include <QWindow>

void FakePanelWindowing::prepare(QWindow& window, int level, bool keyable, bool joinsAllSpaces)
{
    Panel& panel = m_panels[&window];
    panel.level = level;
    panel.keyable = keyable;
    panel.joinsAllSpaces = joinsAllSpaces;
    // Drops the record with the window, so a new window at the same address starts afresh. The
    // address serves only as a key here.
    QObject::connect(&window, &QObject::destroyed, [this, key = &window] {
        m_panels.remove(key);
        fronts.removeAll(key);
    });
}

void FakePanelWindowing::orderFront(QWindow& window)
{
    Panel& panel = m_panels[&window];
    // Only the first call places the window; after a change of currentDesktop it stays where it
    // was.
    if (!panel.desktop)
        panel.desktop = currentDesktop;
    window.setVisible(true);
    fronts.removeAll(&window);
    fronts.append(&window);
}

void FakePanelWindowing::setInputRegion(QWindow& window, std::optional<QRectF> region)
{
    Panel& panel = m_panels[&window];
    if (panel.inputRegion != region)
        ++panel.inputRegionChanges;
    panel.inputRegion = region;
}

void FakePanelWindowing::setDrawnArea(QWindow& window, std::optional<DrawnArea> area)
{
    Panel& panel = m_panels[&window];
    // The first area is recorded even when it equals the default of none: none, none, A is kept as
    // none, A.
    if (panel.drawnAreas.isEmpty() || panel.drawnArea != area)
        panel.drawnAreas.append(area);
    panel.drawnArea = area;
}

bool FakePanelWindowing::isOnCurrentDesktop(const QWindow& window) const
{
    const Panel panel = m_panels.value(&window);
    return panel.joinsAllSpaces || !panel.desktop || *panel.desktop == currentDesktop;
}

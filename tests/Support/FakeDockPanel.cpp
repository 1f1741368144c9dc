#include "Support/FakeDockPanel.h"

FakeDockPanel::FakeDockPanel(bool joinsAllSpaces, Preferences::DockPosition edge)
    : joinsAllSpaces(joinsAllSpaces), edge(edge)
{
}

void FakeDockPanel::setDockEdge(Preferences::DockPosition value)
{
    if (value == edge)
        return;
    edge = value;
    edgeMoves.append(value);
}

void FakeDockPanel::setTucked(bool value, bool animated)
{
    if (value == tucked)
        return;
    tucked = value;
    tucks.append({value, animated});
}

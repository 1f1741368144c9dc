#include "Pelorin/Core/ModeContext.h"

ModeContext::ModeContext(Workspace& workspace, BrowserBridge& bridge, const Mode& mode,
                         QObject* parent)
    : QObject(parent)
{
    Q_UNUSED(workspace)
    Q_UNUSED(bridge)
    Q_UNUSED(mode)
}

ModeContext::~ModeContext() = default;

void ModeContext::saw(const BrowserBridge::Tab& tab)
{
    // Nothing is remembered yet.
    Q_UNUSED(tab)
}

void ModeContext::modeChanged(const Mode& mode)
{
    // Nothing is remembered yet, so there is nothing to keep or offer back.
    Q_UNUSED(mode)
}

void ModeContext::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
}

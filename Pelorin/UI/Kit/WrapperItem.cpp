/*
 * Keeps an item's implicit size equal to its children's extent, until the view sets a width or
 * height itself.
 */
#include "Pelorin/UI/Kit/WrapperItem.h"

#include <utility>

WrapperItem::WrapperItem(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::implicitWidthChanged, this, [this] {
        if (!m_sizing)
            m_viewsWidth = true;
    });
    connect(this, &QQuickItem::implicitHeightChanged, this, [this] {
        if (!m_sizing)
            m_viewsHeight = true;
    });
    connect(this, &QQuickItem::childrenRectChanged, this, &WrapperItem::followChildren);
}

void WrapperItem::componentComplete()
{
    QQuickItem::componentComplete();
    // Asking for the extent makes the item track it from now on.
    followChildren();
}

void WrapperItem::followChildren()
{
    // Until the view is complete, its own sizes may still be on their way.
    if (!isComponentComplete())
        return;
    const QRectF extent = childrenRect();
    // Setting a size can call this again; restoring the previous value keeps the outer call's
    // mark.
    const bool sizing = std::exchange(m_sizing, true);
    if (!m_viewsWidth)
        setImplicitWidth(extent.width());
    if (!m_viewsHeight)
        setImplicitHeight(extent.height());
    m_sizing = sizing;
}

/*
 * Places the shown child items one after another along one axis, centred across it, and reports
 * the space they take as the implicit size. Setters, children coming or going and changes of their
 * size all lead to `layOut`, which runs `place` until no request is left. Changes of visibility
 * are not watched, so hiding an item has to go through `setShown`.
 */
#include "Pelorin/UI/Dock/DockRow.h"

#include <algorithm>
#include <utility>

DockRow::DockRow(QQuickItem* parent) : QQuickItem(parent) {}

// The item leaves its parent at once, but is deleted only when control is back in the event loop,
// so its own handlers may still be running when this is called.
void DockRow::letGo(QQuickItem* item)
{
    if (!item)
        return;
    item->setParentItem(nullptr);
    item->setVisible(false);
    item->deleteLater();
}

double DockRow::centred(double outer, double inner)
{
    // Half of a length, rounded up where its whole part is odd.
    const auto half = [](double length) { return int(length) % 2 ? (length + 1) / 2 : length / 2; };
    // An outer length of 41 and an inner one of 20 give 21 - 10 = 11, not 10.5: whole lengths
    // always give a whole position.
    return half(outer) - half(inner);
}

double DockRow::startIn(const QQuickItem* item, const QQuickItem* ancestor, bool vertical)
{
    double along = 0;
    // If `ancestor` is not above the item, the walk ends at the topmost parent and the sum is
    // relative to that.
    for (const QQuickItem* at = item; at && at != ancestor; at = at->parentItem())
        along += vertical ? at->y() : at->x();
    return along;
}

void DockRow::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    layOut();
}

void DockRow::setSpacing(double spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    layOut();
}

void DockRow::setShown(QQuickItem* item, bool shown)
{
    item->setVisible(shown);
    if (shown == isShown(item))
        return;
    if (shown)
        m_hidden.remove(item);
    else
        m_hidden.insert(item);
    layOut();
}

void DockRow::layOut()
{
    // A change made while the items are placed is taken in by another pass.
    m_dirty = true;
    if (m_layingOut)
        return;
    m_layingOut = true;
    // The flag is cleared before the pass, not after, or a request made during `place` would be
    // lost.
    while (std::exchange(m_dirty, false))
        place();
    m_layingOut = false;
}

void DockRow::place()
{
    const auto along = [this](const QQuickItem* item) {
        return m_vertical ? item->height() : item->width();
    };
    const auto across = [this](const QQuickItem* item) {
        return m_vertical ? item->width() : item->height();
    };
    QList<QQuickItem*> placed;
    double thickest = 0;
    for (QQuickItem* item : childItems()) {
        // An item without size is left out before spacing is added, so it leaves no double gap.
        if (!isShown(item) || item->width() <= 0 || item->height() <= 0)
            continue;
        placed.append(item);
        thickest = std::max(thickest, across(item));
    }
    double offset = 0;
    for (QQuickItem* item : std::as_const(placed)) {
        const double inset = (thickest - across(item)) / 2;
        item->setPosition(m_vertical ? QPointF(inset, offset) : QPointF(offset, inset));
        offset += along(item) + m_spacing;
    }
    // The loop adds a gap after the last item too: widths 20 and 30 with spacing 4 end at 58, and
    // the length is 54.
    const double length = placed.isEmpty() ? 0 : offset - m_spacing;
    if (m_vertical)
        setImplicitSize(thickest, length);
    else
        setImplicitSize(length, thickest);
}

void DockRow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        watch(value.item);
        layOut();
    } else if (change == ItemChildRemovedChange) {
        // Otherwise an item moved elsewhere would still lay out this row, and one added back would
        // be connected twice.
        disconnect(value.item, nullptr, this, nullptr);
        m_hidden.remove(value.item);
        layOut();
    }
}

void DockRow::watch(QQuickItem* item)
{
    connect(item, &QQuickItem::widthChanged, this, &DockRow::layOut);
    connect(item, &QQuickItem::heightChanged, this, &DockRow::layOut);
}

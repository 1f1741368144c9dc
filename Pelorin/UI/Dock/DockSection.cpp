/*
 * Holds a section's items in a row inside an outer row that also carries the divider, and fits
 * padding and, in the islands look, a background around them. Changes of the dock's look, edge or
 * darkness go through `restyle`, which sets up the rows and ends in `layOut`; changes in the rows'
 * implicit size go straight to `layOut`. From there the size, the visibility and the signals about
 * the items go out to the row around the section and to the view.
 */
#include "Pelorin/UI/Dock/DockSection.h"

#include "Pelorin/UI/Dock/DockBackground.h"
#include "Pelorin/UI/Dock/DockDivider.h"
#include "Pelorin/UI/Dock/DockRow.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

DockSection::DockSection(QQuickItem* parent)
    : QQuickItem(parent),
      m_stack(new DockRow(this)),
      m_divider(new DockDivider(m_stack)),
      m_items(new DockRow(m_stack))
{
    // Draws only: kept out of the walk over enabled items on each pointer move.
    m_divider->setEnabled(false);
    setAcceptHoverEvents(true);
    connect(m_stack, &QQuickItem::implicitWidthChanged, this, &DockSection::layOut);
    connect(m_stack, &QQuickItem::implicitHeightChanged, this, &DockSection::layOut);
    // Listened to apart from the stack, since the items' own size decides `hasItems` and
    // `itemsLength`.
    connect(m_items, &QQuickItem::implicitWidthChanged, this, &DockSection::layOut);
    connect(m_items, &QQuickItem::implicitHeightChanged, this, &DockSection::layOut);
    restyle();
}

DockSection::~DockSection()
{
    // The rows go before the section stops being one, so that what they tell on the way finds
    // no section half gone.
    disconnect(m_stack, nullptr, this, nullptr);
    disconnect(m_items, nullptr, this, nullptr);
}

void DockSection::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (m_dock) {
        connect(m_dock, &DockViewModel::sectionStyleChanged, this, &DockSection::restyle);
        connect(m_dock, &DockViewModel::edgeChanged, this, &DockSection::restyle);
        connect(m_dock, &DockViewModel::darkChanged, this, &DockSection::restyle);
    }
    // Without a dock this falls back to the default style and removes an island's background.
    restyle();
    Q_EMIT dockChanged();
}

void DockSection::setIsFirst(bool first)
{
    if (first == m_isFirst)
        return;
    m_isFirst = first;
    restyle();
    Q_EMIT isFirstChanged();
}

void DockSection::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    layOut();
    Q_EMIT shownChanged();
}

void DockSection::restyle()
{
    // Read first: setting up the rows below can already call `layOut` through their size signals,
    // and it works from this style.
    m_style = m_dock ? m_dock->sectionStyle() : DockSectionStyle{};
    const bool vertical = m_style.vertical;
    for (DockRow* row : {m_stack, m_items}) {
        row->setVertical(vertical);
        row->setSpacing(m_style.itemSpacing());
    }
    m_divider->setLength(m_style.dividerLength);
    m_divider->setVertical(vertical);
    m_divider->setDark(m_dock && m_dock->dark());
    m_stack->setShown(m_divider, !m_isFirst && !m_style.islands);

    // The island's own background, made only in the islands look.
    if (m_style.islands && m_dock && !m_background) {
        m_background = new DockBackground(this);
        // Children paint in order, so the background has to come before the items.
        m_background->stackBefore(m_stack);
        // Draws only: kept out of the walk over enabled items on each pointer move.
        m_background->setEnabled(false);
        m_background->setDock(m_dock);
        m_background->setRimParent(this);
        // `geometryChange` passes on later sizes only, not the one the section has now.
        m_background->setSize(size());
    } else if ((!m_style.islands || !m_dock) && m_background) {
        delete m_background;
        m_background = nullptr;
    }
    layOut();
}

void DockSection::layOut()
{
    const bool vertical = m_style.vertical;
    const double along = m_style.paddingAlong();
    const double across = m_style.paddingAcross();
    // On a bottom dock, an island around a stack of 100 by 48 comes to 120 by 64: 10 along the
    // edge and 8 across it on each side.
    setImplicitSize(m_stack->implicitWidth() + 2 * (vertical ? across : along),
                    m_stack->implicitHeight() + 2 * (vertical ? along : across));
    m_stack->setPosition({DockRow::centred(width(), m_stack->width()),
                          DockRow::centred(height(), m_stack->height())});

    const bool hasItems = m_items->implicitWidth() > 0 && m_items->implicitHeight() > 0;
    const double itemsLength = vertical ? m_items->implicitHeight() : m_items->implicitWidth();
    const bool visible = m_shown && hasItems;
    // A row does not read its items' own visibility, so a section inside one has to be hidden
    // through it to give up its room.
    if (auto* row = qobject_cast<DockRow*>(parentItem()))
        row->setShown(this, visible);
    else
        setVisible(visible);
    if (hasItems != m_hasItems) {
        m_hasItems = hasItems;
        Q_EMIT hasItemsChanged();
    }
    if (itemsLength != m_itemsLength) {
        m_itemsLength = itemsLength;
        Q_EMIT itemsLengthChanged();
    }
}

void DockSection::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone changes nothing inside.
    if (newGeometry.size() == oldGeometry.size())
        return;
    if (m_background)
        m_background->setSize(newGeometry.size());
    m_stack->setPosition({DockRow::centred(newGeometry.width(), m_stack->width()),
                          DockRow::centred(newGeometry.height(), m_stack->height())});
}

// Hover events go on to the items around the section, as they would past a hover handler: the
// bar hears the pointer leave it whichever section it crossed.
void DockSection::hoverEnterEvent(QHoverEvent* event)
{
    event->ignore();
    // In scene coordinates, so that the view can map the point into the items it looks through.
    Q_EMIT pointerMoved(mapToScene(event->position()));
}

void DockSection::hoverMoveEvent(QHoverEvent* event)
{
    event->ignore();
    Q_EMIT pointerMoved(mapToScene(event->position()));
}

void DockSection::hoverLeaveEvent(QHoverEvent* event)
{
    // No signal: the bar's own leave event ends the hold.
    event->ignore();
}

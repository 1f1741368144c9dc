#pragma once

#include "Pelorin/UI/Dock/DockSectionStyle.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DockBackground;
class DockDivider;
class DockRow;
class DockViewModel;

// One section of the dock bar: its items in a row (a column on a side dock), after a divider
// unless it is the first section, or, in the islands look, on an island of its own. A section
// whose items are all still empty places takes no room.
class DockSection : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    Q_PROPERTY(bool isFirst READ isFirst WRITE setIsFirst NOTIFY isFirstChanged)
    // Whether the dock's rules show this section.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY hasItemsChanged)
    // The items' length along the edge, without the divider and the padding.
    Q_PROPERTY(double itemsLength READ itemsLength NOTIFY itemsLengthChanged)

public:
    explicit DockSection(QQuickItem* parent = nullptr);
    ~DockSection() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    bool isFirst() const { return m_isFirst; }
    void setIsFirst(bool first);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool hasItems() const { return m_hasItems; }
    double itemsLength() const { return m_itemsLength; }

    // Where the section's items go, in order.
    DockRow& items() const { return *m_items; }

Q_SIGNALS:
    void dockChanged();
    void isFirstChanged();
    void shownChanged();
    void hasItemsChanged();
    void itemsLengthChanged();
    // The pointer came onto this section or moved on it, at `scenePosition`.
    void pointerMoved(QPointF scenePosition);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void restyle();
    // The size and the place of what the section holds, and whether it shows.
    void layOut();

    QPointer<DockViewModel> m_dock;
    DockSectionStyle m_style;
    bool m_isFirst = false;
    bool m_shown = true;
    bool m_hasItems = false;
    double m_itemsLength = 0;
    DockBackground* m_background = nullptr;
    DockRow* m_stack;
    DockDivider* m_divider;
    DockRow* m_items;
};

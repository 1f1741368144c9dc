#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>

class DockEdge;

// Holds a panel's hosted item flush against the dock's edge, centred along it, however large the
// panel is: bottom → centred across the width at the bottom; left, right → centred in height at
// that side. The item keeps its implicit size. When the edge changes while the edge model
// springs, the item glides to the new edge with the edge model's spring; otherwise it is there
// at once.
class EdgeAligned final : public QQuickItem {
    Q_OBJECT
public:
    // Takes `content` as its child.
    EdgeAligned(DockEdge& edge, QQuickItem* content, QQuickItem* parent = nullptr);

    QQuickItem* content() const { return m_content; }

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointF aligned() const;
    void place();
    void glide();
    void fitContent();

    DockEdge& m_edge;
    QPointer<QQuickItem> m_content;
    QVariantAnimation m_glide;
    QPointF m_glideFrom;
};

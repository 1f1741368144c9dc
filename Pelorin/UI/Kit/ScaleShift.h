#pragma once

#include <QPointF>
#include <QQuickItem>

// How an item is drawn while it arrives or leaves: scaled about a point of its own, then shifted.
// It only draws: the item's geometry stays as it is. Main thread only.
class ScaleShift final : public QQuickTransform {
public:
    // Draws `item` through this transform, which it then owns.
    explicit ScaleShift(QQuickItem& item);

    void set(QPointF origin, double scale, QPointF offset);
    void applyTo(QMatrix4x4* matrix) const override;

private:
    QPointF m_origin;
    double m_scale = 1;
    QPointF m_offset;
};

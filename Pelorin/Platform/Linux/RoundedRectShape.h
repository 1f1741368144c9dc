#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

// A rectangle with rounded corners as the list of whole-pixel rectangles that X shapes take: a
// pixel belongs to it when its centre lies inside. Rows with the same inset share one rectangle,
// so a corner of radius r costs at most r rectangles.
class RoundedRectShape {
public:
    // `rect` and `radius` in device pixels; the radius is limited to half the shorter side, as
    // Qt Quick draws it. An empty rectangle gives an empty list.
    static QList<QRect> rectangles(const QRectF& rect, double radius);
};

#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// A series of values drawn left to right as a smooth line over a fading area, with a dot on the
// last value. The geometry lives here; the view draws it.
class AreaChart {
public:
    // One cubic segment of the curve: to `end`, through the two control points.
    struct Segment {
        QPointF control1;
        QPointF control2;
        QPointF end;
        bool operator==(const Segment&) const = default;
    };

    // The points of `values` in a chart of `size`: the first and last on the left and right
    // edges, the lowest value 4 points above the bottom, the highest 4 below the top. Empty for
    // fewer than two values.
    static QList<QPointF> points(const QList<double>& values, const QSizeF& size);
    // The curve through `points`: each segment leaves and enters its points horizontally, so it
    // never overshoots between two of them.
    static QList<Segment> curve(const QList<QPointF>& points);
    // The line as an SVG path; empty for fewer than two values.
    static QString linePath(const QList<double>& values, const QSizeF& size);
    // The area under the line down to the bottom edge, closed; empty for fewer than two values.
    static QString areaPath(const QList<double>& values, const QSizeF& size);
};

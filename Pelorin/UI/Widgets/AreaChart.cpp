#include "Pelorin/UI/Widgets/AreaChart.h"

#include <algorithm>

namespace {

QString at(const QPointF& point)
{
    return QString::number(point.x(), 'f', 2) + QLatin1Char(' ')
        + QString::number(point.y(), 'f', 2);
}

QString curveText(const QList<QPointF>& points)
{
    QString text;
    for (const AreaChart::Segment& segment : AreaChart::curve(points)) {
        text += QLatin1String(" C ") + at(segment.control1) + QLatin1Char(' ')
            + at(segment.control2) + QLatin1Char(' ') + at(segment.end);
    }
    return text;
}

} // namespace

QList<QPointF> AreaChart::points(const QList<double>& values, const QSizeF& size)
{
    const qsizetype n = values.size();
    if (n < 2)
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double lo = *low;
    const double span = std::max(*high - lo, 0.0001);
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        points.append({double(i) * size.width() / double(n - 1),
                       (size.height() - 4) - (values[i] - lo) / span * (size.height() - 8)});
    }
    return points;
}

QList<AreaChart::Segment> AreaChart::curve(const QList<QPointF>& points)
{
    QList<Segment> segments;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        const double d = (b.x() - a.x()) / 2;
        segments.append({{a.x() + d, a.y()}, {b.x() - d, b.y()}, b});
    }
    return segments;
}

QString AreaChart::linePath(const QList<double>& values, const QSizeF& size)
{
    const QList<QPointF> line = points(values, size);
    if (line.isEmpty())
        return {};
    return QLatin1String("M ") + at(line.first()) + curveText(line);
}

QString AreaChart::areaPath(const QList<double>& values, const QSizeF& size)
{
    const QList<QPointF> line = points(values, size);
    if (line.isEmpty())
        return {};
    return QLatin1String("M ") + at({line.first().x(), size.height()}) + QLatin1String(" L ")
        + at(line.first()) + curveText(line) + QLatin1String(" L ")
        + at({line.last().x(), size.height()}) + QLatin1String(" Z");
}

/*
 * Builds a liquid's outline as a polygon whose top edge is a sampled sine wave, and writes it as
 * SVG path text. `outline` takes its surface from `clampedLevel` and its wave from `waveHeight`,
 * and both `svgPath` overloads start from it.
 */
#include "Pelorin/UI/Kit/LiquidShape.h"

#include "Pelorin/UI/Kit/SvgPath.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

double LiquidShape::clampedLevel() const
{
    // NaN needs its own test: it fails `level <= 0`, and `std::min` would hand it back.
    return level <= 0 || std::isnan(level) ? 0.0 : std::min(level, 1.0);
}

double LiquidShape::waveHeight() const
{
    const double l = clampedLevel();
    // At level 0.05 this is min(7.6, 0.4) = 0.4 of the amplitude.
    return std::min((1 - l) * 8, std::min(l * 8, 1.0)) * amplitude;
}

QList<QPointF> LiquidShape::outline(const QRectF& rect) const
{
    constexpr int steps = 28;
    // y grows downward: a rect from 0 to 100 at level 0.25 has its surface at 75.
    const double surface = rect.bottom() - rect.height() * clampedLevel();
    const double wave = waveHeight();
    QList<QPointF> points;
    points.reserve(steps + 3);
    points.append(rect.bottomLeft());
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        points.append({rect.left() + rect.width() * t,
                       surface + std::sin(t * 2.4 * std::numbers::pi + phase) * wave});
    }
    points.append(rect.bottomRight());
    return points;
}

QString LiquidShape::svgPath(const QRectF& rect) const
{
    const QList<QPointF> points = outline(rect);
    QString path;
    path.reserve(points.size() * 16);
    for (qsizetype i = 0; i < points.size(); ++i) {
        path += QLatin1Char(i == 0 ? 'M' : 'L');
        path += QString::number(points[i].x(), 'f', 2) + QLatin1Char(' ')
            + QString::number(points[i].y(), 'f', 2) + QLatin1Char(' ');
    }
    path += QLatin1Char('Z');
    return path;
}

QString LiquidShape::svgPath(const QRectF& rect, double cornerRadius) const
{
    // Negated so that a NaN radius also takes the plain outline.
    if (!(cornerRadius > 0))
        return svgPath(rect);
    QPainterPath liquid;
    liquid.addPolygon(QPolygonF(outline(rect)));
    liquid.closeSubpath();
    QPainterPath tile;
    tile.addRoundedRect(rect, cornerRadius, cornerRadius);
    return SvgPath::from(liquid.intersected(tile));
}

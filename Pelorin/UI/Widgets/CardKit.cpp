#include "Pelorin/UI/Widgets/CardKit.h"

#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/UI/Kit/CardType.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Kit/LiquidShape.h"
#include "Pelorin/UI/Kit/SvgPath.h"
#include "Pelorin/UI/Widgets/AreaChart.h"
#include "Pelorin/UI/Widgets/CardMeasures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

QList<double> numbers(const QVariantList& values)
{
    QList<double> list;
    list.reserve(values.size());
    for (const QVariant& value : values) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number))
            list.append(number);
    }
    return list;
}

} // namespace

double CardKit::typeSize(double height, double base, double fraction)
{
    return CardType{height}.size(base, fraction);
}

double CardKit::textSize(double size)
{
    return std::isfinite(size) ? std::max(size, CardType::floor) : CardType::floor;
}

double CardKit::lineHeight(double size)
{
    return CardType::lineHeight(textSize(size));
}

bool CardKit::fits(const QString& size, double height, const QVariantList& sizes, double extra)
{
    const WidgetSize widgetSize = WidgetSize::fromRawValue(size).value_or(WidgetSize::medium);
    return CardMeasures::fits(widgetSize, height, numbers(sizes), extra);
}

double CardKit::barFill(double fraction, double width)
{
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0) * width;
}

double CardKit::ringTrim(double ring)
{
    if (std::isnan(ring))
        return 0.001;
    return std::max(std::min(ring, 1.0), 0.001);
}

QString CardKit::liquidPath(double width, double height, double level, double phase,
                            double amplitude)
{
    return LiquidShape{level, phase, amplitude}.svgPath(QRectF(0, 0, width, height));
}

QString CardKit::liquidTilePath(double width, double height, double radius, double level,
                                double phase, double amplitude)
{
    return LiquidShape{level, phase, amplitude}.svgPath(QRectF(0, 0, width, height), radius);
}

QString CardKit::roundedRectPath(double x, double y, double width, double height, double radius)
{
    if (!(width > 0) || !(height > 0))
        return {};
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, width, height), std::max(0.0, radius), std::max(0.0, radius));
    return SvgPath::from(path);
}

QString CardKit::watermarkPath(const QString& glyph, const QString& family, double pixelSize,
                               double centerX, double centerY, double degrees, double width,
                               double height, double radius)
{
    if (glyph.isEmpty() || !(pixelSize >= 1) || !(width > 0) || !(height > 0))
        return {};
    QFont font(family);
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setBold(true);
    // Centred across its advance, and on the middle of its line as a canvas sets it: the
    // line's top half the ascent above the centre, less the descent.
    const QFontMetrics metrics(font);
    QPainterPath text;
    text.addText(QPointF(-(metrics.horizontalAdvance(glyph) / 2),
                         metrics.ascent()
                             - ((metrics.ascent() >> 1) + metrics.height() - metrics.ascent())),
                 font, glyph);
    QTransform turn;
    turn.translate(centerX, centerY);
    turn.rotate(degrees);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, width, height), std::max(0.0, radius), std::max(0.0, radius));
    return SvgPath::from(turn.map(text).intersected(tile));
}

QString CardKit::chartLine(const QVariantList& values, double width, double height)
{
    return AreaChart::linePath(numbers(values), QSizeF(width, height));
}

QString CardKit::chartArea(const QVariantList& values, double width, double height)
{
    return AreaChart::areaPath(numbers(values), QSizeF(width, height));
}

QPointF CardKit::chartLast(const QVariantList& values, double width, double height)
{
    const QList<QPointF> points = AreaChart::points(numbers(values), QSizeF(width, height));
    return points.isEmpty() ? QPointF() : points.last();
}

QColor CardKit::mix(const QColor& color, const QColor& other, double fraction)
{
    return ColorMix::mix(color, other, fraction);
}

namespace {
template <typename Read>
QString entry(const QString& kind, Read read)
{
    const std::optional<DockWidget> found = DockWidget::fromRawValue(kind);
    return found ? read(*found) : QString();
}
} // namespace

QString CardKit::title(const QString& kind)
{
    return entry(kind, [](DockWidget widget) { return widget.title(); });
}

QString CardKit::shortTitle(const QString& kind)
{
    return entry(kind, [](DockWidget widget) { return widget.shortTitle(); });
}

QString CardKit::symbol(const QString& kind)
{
    return entry(kind, [](DockWidget widget) { return widget.symbol(); });
}

QString CardKit::detail(const QString& kind)
{
    return entry(kind, [](DockWidget widget) { return widget.detail(); });
}

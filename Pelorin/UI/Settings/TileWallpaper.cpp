/*
 * Paints in two layers, a diagonal gradient and a radial glow on top, both cut to one rounded
 * rectangle. The glow has a fixed size and offset, so it does not scale with the item.
 */
#include "Pelorin/UI/Settings/TileWallpaper.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The glow: a disc 60 points across, 40 left of and 18 above the centre, blurred by about 10.
constexpr double glowDiameter = 60;
constexpr double glowBlur = 10;
constexpr QPointF glowShift{-40, -18};
constexpr double glowOpacity = 0.35;

} // namespace

TileWallpaper::TileWallpaper(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TileWallpaper::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void TileWallpaper::paint(QPainter* painter)
{
    const QRectF area = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, m_radius, m_radius);
    // The clip rounds the corners for both layers; fillRect alone would paint them square.
    painter->setClipPath(shape);

    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0, QColor::fromRgbF(0.12f, 0.45f, 0.75f));
    ground.setColorAt(0.5, QColor::fromRgbF(0.36f, 0.75f, 0.85f));
    ground.setColorAt(1, QColor::fromRgbF(0.93f, 0.86f, 0.74f));
    painter->fillRect(area, ground);

    // A blurred disc: full strength inside, fading to nothing across the blur's reach.
    const QPointF centre = area.center() + glowShift;
    // The fade is centred on the disc's edge: outer is 30 + 10 = 40 and inner is 20 / 40 = 0.5, so
    // the glow is full up to 20, half at 30 and gone at 40.
    const double outer = glowDiameter / 2 + glowBlur;
    QRadialGradient glow(centre, outer);
    const double inner = (glowDiameter / 2 - glowBlur) / outer;
    glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, glowOpacity));
    glow.setColorAt(inner, QColor::fromRgbF(1, 1, 1, glowOpacity));
    glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawEllipse(centre, outer, outer);
}

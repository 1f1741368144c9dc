#include "Pelorin/UI/Settings/StageBackdrop.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

struct Rgb {
    double r, g, b;
};

// Rows top to bottom, points left to right.
constexpr std::array<std::array<Rgb, 3>, 3> colors{{
    {{{0.16, 0.20, 0.55}, {0.42, 0.32, 0.78}, {0.85, 0.45, 0.62}}},
    {{{0.20, 0.42, 0.80}, {0.55, 0.55, 0.90}, {0.98, 0.66, 0.55}}},
    {{{0.32, 0.70, 0.86}, {0.75, 0.78, 0.95}, {1.00, 0.84, 0.66}}},
}};
constexpr QPointF middle{0.55, 0.45};

// Where `value` falls on a line cut at `cut` into two halves, as 0…1 with the cut at 0.5.
double along(double value, double cut)
{
    value = std::clamp(value, 0.0, 1.0);
    return value < cut ? 0.5 * value / cut : 0.5 + 0.5 * (value - cut) / (1 - cut);
}

// The cut of a middle line that runs through the moved middle point, straight to the edges'
// midpoints: at `across` (0…1) of the way, the cut is nearest the middle point's.
double cutAt(double across, double acrossMiddle, double moved)
{
    const double weight =
        across < acrossMiddle ? across / acrossMiddle : (1 - across) / (1 - acrossMiddle);
    return 0.5 + (moved - 0.5) * std::clamp(weight, 0.0, 1.0);
}

Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

} // namespace

StageBackdrop::StageBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {}

QColor StageBackdrop::colorAt(QPointF point)
{
    // Into the grid's own coordinates, 0…2 each way, with the middle point at (1, 1).
    const double s = 2 * along(point.x(), cutAt(point.y(), middle.y(), middle.x()));
    const double t = 2 * along(point.y(), cutAt(point.x(), middle.x(), middle.y()));
    const int column = std::min(int(s), 1);
    const int row = std::min(int(t), 1);
    const Rgb top = mix(colors[row][column], colors[row][column + 1], s - column);
    const Rgb bottom = mix(colors[row + 1][column], colors[row + 1][column + 1], s - column);
    const Rgb rgb = mix(top, bottom, t - row);
    return QColor::fromRgbF(float(rgb.r), float(rgb.g), float(rgb.b));
}

QImage StageBackdrop::picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPointF point((x + 0.5) / size.width(), (y + 0.5) / size.height());
            image.setPixel(x, y, colorAt(point).rgb());
        }
    }
    return image;
}

void StageBackdrop::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void StageBackdrop::paint(QPainter* painter)
{
    static const QImage blend = picture(QSize(96, 48));
    const QSize size = boundingRect().size().toSize();
    if (size.isEmpty())
        return;
    if (m_scaled.size() != size)
        m_scaled = blend.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(m_scaled));
    painter->drawRoundedRect(boundingRect(), m_radius, m_radius);
}

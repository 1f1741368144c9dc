/*
 * Draws an icon as one image node, with its colours adjusted on the CPU. A new icon, saturation,
 * brightness or device pixel ratio empties the cache of made pictures and asks for a repaint,
 * while a new size only asks for the repaint. updatePaintNode then rounds the item's longer side
 * up to a stepped pixel side, and either keeps the node it has or builds one from a cached or
 * newly adjusted picture.
 */
#include "Pelorin/UI/Kit/AppIconPicture.h"

#include "Pelorin/UI/Kit/PictureNode.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

namespace {

// Pictures kept per icon and look: the steps a magnified icon passes through.
constexpr qsizetype keptPictures = 6;

} // namespace

AppIconPicture::AppIconPicture(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void AppIconPicture::setIcon(const QIcon& icon)
{
    // QIcon has no equality operator, so the cache keys stand in for one.
    if (icon.cacheKey() == m_icon.cacheKey())
        return;
    m_icon = icon;
    Q_EMIT iconChanged();
    invalidate();
}

void AppIconPicture::setSaturation(double saturation)
{
    if (saturation == m_saturation)
        return;
    m_saturation = saturation;
    Q_EMIT saturationChanged();
    invalidate();
}

void AppIconPicture::setBrightness(double brightness)
{
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    Q_EMIT brightnessChanged();
    invalidate();
}

void AppIconPicture::invalidate()
{
    m_made.clear();
    // Without this reset updatePaintNode would find the side unchanged and keep the node that
    // holds the old look.
    m_shownSide = 0;
    update();
}

int AppIconPicture::pictureSide(double side)
{
    // Written as a negation so that NaN is turned away along with zero and negative sides.
    if (!(side > 0))
        return 0;
    // The 0.01 absorbs rounding noise: 48.005 stays 48 instead of becoming 49, which would step up
    // to 56.
    const int pixels = int(std::ceil(side - 0.01));
    const int step = pixels <= 32 ? 4 : pixels <= 64 ? 8 : 16;
    // Rounds up to a multiple of the step: 33 gives 40, 65 gives 80, and 48 stays 48.
    return (pixels + step - 1) / step * step;
}

QImage AppIconPicture::picture(int side)
{
    for (qsizetype i = 0; i < m_made.size(); ++i) {
        if (m_made[i].width() == side) {
            // Moving a hit to the end keeps the list in order of last use, so the removal below
            // drops the picture unused for longest.
            m_made.move(i, m_made.size() - 1);
            return m_made.last();
        }
    }
    const QSize pixels(side, side);
    // QIcon may return a smaller pixmap than asked for; scaling to the exact side lets the search
    // above find the picture by its width.
    QImage made = adjusted(
        m_icon.pixmap(pixels).toImage().scaled(pixels, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation),
        m_saturation, m_brightness);
    ++m_pictures;
    m_made.append(made);
    if (m_made.size() > keptPictures)
        m_made.removeFirst();
    return made;
}

void AppIconPicture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void AppIconPicture::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        invalidate();
}

QSGNode* AppIconPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    QQuickWindow* const shown = window();
    const double ratio = shown ? shown->effectiveDevicePixelRatio() : 1.0;
    const int side = pictureSide(std::max(width(), height()) * ratio);
    // The old node is this method's to delete, here and before a replacement is made.
    if (m_icon.isNull() || side <= 0 || !shown) {
        delete node;
        m_shownSide = 0;
        return nullptr;
    }
    if (node && side == m_shownSide) {
        // Within a step only the rectangle changes, and the texture is stretched to fit it.
        node->setRect(boundingRect());
        return node;
    }
    delete node;
    node = PictureNode::make(*shown, picture(side), boundingRect());
    // If no node was made the side stays 0, so the next pass tries again.
    m_shownSide = node ? side : 0;
    return node;
}

QImage AppIconPicture::adjusted(const QImage& source, double saturation, double brightness)
{
    // Straight rather than premultiplied alpha lets the colours be changed whatever the pixel's
    // opacity.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (saturation == 1 && brightness == 0)
        return image;
    const auto channel = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            // Rec. 709 luminance, as colour filters reckon grey.
            const double grey = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            const double shift = brightness * 255;
            // Pure red at saturation 0.5 has grey 54.2 and becomes (155, 27, 27); brightness −0.2
            // then shifts by −51, giving (104, 0, 0) after the clamp.
            line[x] = qRgba(channel(grey + (r - grey) * saturation + shift),
                            channel(grey + (g - grey) * saturation + shift),
                            channel(grey + (b - grey) * saturation + shift), qAlpha(pixel));
        }
    }
    return image;
}

/*
 * Draws a blurred shape into an image and hands it to the scene graph as a texture. A setter that
 * changes something emits `shapeChanged`, which leads to `changed`; that marks the picture stale
 * and asks for a new paint. `updatePaintNode` then keeps the node, drops it or makes a new one
 * from `picture`. `m_stale` says whether the held picture still fits, `m_holdsPicture` whether
 * there is one, and `itemChange` compares the latter with `shows()` to see whether a paint is
 * needed.
 */
#include "Pelorin/UI/Kit/SoftShape.h"

#include "Pelorin/UI/Kit/PictureNode.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One pass of a box blur of `box` pixels along rows (or, with `vertical`, columns) of the four
// premultiplied channels.
void boxPass(QImage& image, int box, bool vertical)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = vertical ? width : height;
    const int length = vertical ? height : width;
    // The window holds `box` pixels with the current one among them: a box of 5 takes 2 before and
    // 2 after, a box of 4 takes 2 before and 1 after.
    const int before = box / 2;
    const int after = box - before - 1;
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // A copy of the line being blurred, since the results overwrite pixels that the window still
    // has to subtract later.
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> QRgb& {
            return vertical ? bits[qsizetype(i) * stride + l] : bits[qsizetype(l) * stride + i];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        // Running sums over the window [i - before, i + after], zero outside the image.
        long sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb p = line[size_t(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        // Fills the window for pixel 0 except for its last place, which the loop below adds as its
        // first act.
        for (int i = -before; i < after; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + after, 1);
            // Divides by the full box even where the window hangs over the edge, so the picture
            // fades there. Colour and alpha are rounded down alike, which keeps each colour at or
            // below its alpha, as premultiplied pixels require.
            at(i) =
                qRgba(int(sum[1] / box), int(sum[2] / box), int(sum[3] / box), int(sum[0] / box));
            add(i - before, -1);
        }
    }
}

} // namespace

SoftShape::SoftShape(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &SoftShape::shapeChanged, this, &SoftShape::changed);
}

void SoftShape::changed()
{
    m_stale = true;
    // A hidden shape without a picture only notes the change; `itemChange` asks for the paint once
    // it shows.
    if (m_holdsPicture || shows())
        update();
}

void SoftShape::set(double& field, double value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT shapeChanged();
}

void SoftShape::setShapeRadius(double value)
{
    set(m_shapeRadius, value);
}
void SoftShape::setReach(double value)
{
    set(m_reach, value);
}
void SoftShape::setStrokeWidth(double value)
{
    set(m_strokeWidth, value);
}
void SoftShape::setBlur(double value)
{
    set(m_blur, value);
}
void SoftShape::setOffsetY(double value)
{
    set(m_offsetY, value);
}

void SoftShape::setColor(const QColor& value)
{
    if (m_color == value)
        return;
    m_color = value;
    Q_EMIT shapeChanged();
}

void SoftShape::blurImage(QImage& image, double radius)
{
    // Written as a negation so that a NaN radius returns here too.
    if (!(radius > 0) || image.isNull())
        return;
    // Three box passes come close to a Gaussian whose deviation is half the radius.
    const double sigma = radius / 2;
    // The width at which three passes together have the variance sigma squared: a radius of 8
    // gives sigma 4, the root of 65, and a box of 8. A radius of 1 rounds to a box of 1, which
    // would change nothing.
    const int box = std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1))));
    if (box <= 1)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, box, false);
        boxPass(image, box, true);
    }
}

QImage SoftShape::picture(QSizeF size, double scale) const
{
    const QSize pixels = (size * scale).toSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF shape = QRectF(QPointF(0, 0), size).adjusted(m_reach, m_reach, -m_reach, -m_reach);
    // When `reach` takes up half a side or more, no shape is left and the image stays transparent,
    // but it is not null.
    if (shape.isEmpty())
        return image;
    const double radius =
        std::clamp(m_shapeRadius, 0.0, std::min(shape.width(), shape.height()) / 2);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QRectF drawn = shape.translated(0, m_offsetY);
    if (m_strokeWidth > 0) {
        painter.setPen(QPen(m_color, m_strokeWidth));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
    }
    painter.drawRoundedRect(drawn, radius, radius);
    // The painter has to let go of the image before the blur writes to its pixels directly.
    painter.end();

    // The image is in device pixels, so the blur is scaled like the drawing was.
    blurImage(image, m_blur * scale);

    // Nothing of it over the shape itself.
    QPainter cut(&image);
    cut.setRenderHint(QPainter::Antialiasing);
    cut.scale(scale, scale);
    // Erases by the alpha of what is drawn, so the brush need only be opaque. The cut uses the
    // shape unmoved: with an `offsetY` of 4, the moved picture shows below it.
    cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    cut.setPen(Qt::NoPen);
    cut.setBrush(Qt::black);
    cut.drawRoundedRect(shape, radius, radius);
    return image;
}

void SoftShape::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Showing, hiding and a new pixel density take or drop the picture; an opacity that only
    // moves keeps it.
    if (change == ItemDevicePixelRatioHasChanged)
        changed();
    else if ((change == ItemVisibleHasChanged || change == ItemOpacityHasChanged)
             && shows() != m_holdsPicture)
        update();
}

void SoftShape::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the picture.
    if (newGeometry.size() != oldGeometry.size())
        changed();
}

QSGNode* SoftShape::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (node && !m_stale && shows()) {
        node->setRect(boundingRect());
        return node;
    }
    // Hidden, changed or new: the old picture goes (the node owns its texture).
    delete node;
    // Cleared ahead of the early returns, so that `itemChange` finds no picture held and asks for
    // one when the shape shows again.
    m_holdsPicture = false;
    QQuickWindow* const shown = window();
    if (!shows() || !shown)
        return nullptr;
    const double scale = shown->effectiveDevicePixelRatio();
    const QImage image = picture(size(), scale);
    m_stale = false;
    if (image.isNull())
        return nullptr;
    ++m_pictures;
    node = PictureNode::make(*shown, image, boundingRect());
    m_holdsPicture = node != nullptr;
    return node;
}

/*
 * Paints stacked rounded layers into one texture and shows it through one or three image nodes
 * under a single parent node. Changes of layers, size, density or visibility ask for an update;
 * updatePaintNode compares a Key of what the picture depends on with m_held, paints again if they
 * differ, and then places the pieces. m_holdsPicture tells the item's side whether there is a
 * picture to drop, so a hidden item without one asks for nothing. The rounding to whole pixels in
 * pictureWidth and updatePaintNode has to agree, or the picture would be scaled.
 */
#include "Pelorin/UI/Kit/RoundedLayers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The picture's texture and the pieces drawn of it: the whole picture, or a wide item's start,
// its middle column stretched, and its end.
class SlicedPicture final : public QSGNode {
public:
    explicit SlicedPicture(QSGTexture* texture) : m_texture(texture) {}
    // The children are deleted here because m_texture is destroyed before the base class's
    // destructor runs, which would be too late for them.
    ~SlicedPicture() override
    {
        // The pieces go before the texture they show.
        while (QSGNode* child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

    QSGTexture* texture() const { return m_texture.get(); }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

// Leaves out rectangles of no or negative extent, which come up when corners take a whole edge: a
// 10 by 10 layer with radius 5 has straight edges of length 0.
void fill(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    if (rect.width() > 0 && rect.height() > 0)
        painter.fillRect(rect, brush);
}

} // namespace

RoundedLayers::RoundedLayers(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RoundedLayers::setLayers(const QList<Layer>& layers)
{
    // Equal layers neither redraw nor signal, so callers may set them as often as they like.
    if (layers == m_layers)
        return;
    m_layers = layers;
    changed();
    Q_EMIT layersChanged();
}

void RoundedLayers::changed()
{
    // A hidden item that still holds a picture needs one more update to give it up. One without
    // waits until itemChange finds it showing again.
    if (m_holdsPicture || shows())
        update();
}

void RoundedLayers::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Another density means another number of pixels for the same size. A fade between two
    // opacities above 0 leaves the picture as it is and asks for nothing.
    if (change == ItemDevicePixelRatioHasChanged)
        changed();
    else if ((change == ItemVisibleHasChanged || change == ItemOpacityHasChanged)
             && shows() != m_holdsPicture)
        update();
}

void RoundedLayers::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        changed();
}

int RoundedLayers::reach() const
{
    double outset = 0;
    for (const Layer& layer : m_layers)
        outset = std::max(outset, layer.outset);
    return int(std::ceil(outset));
}

// The largest outset and the largest radius may come from different layers, so every layer's
// corner fits into an end. Outset 3 and radius 8 give 3 + 8 + 2 = 13.
int RoundedLayers::endWidth() const
{
    double radius = 0;
    for (const Layer& layer : m_layers)
        radius = std::max(radius, layer.radius);
    return reach() + int(std::ceil(radius)) + 2;
}

// With a reach of 3 and ends of 13, the picture of a wide item spans 27 columns. An item 200 wide
// spans 206, so 27 - 6 = 21 is returned, and the same for every other wide width, which keeps the
// Key equal while it grows. An item 20 wide spans 26 and is drawn at its own width.
double RoundedLayers::pictureWidth() const
{
    const int reach = this->reach();
    const int spanned = int(std::ceil(width() + reach)) + reach;
    const int ends = 2 * endWidth() + 1;
    return spanned > ends ? ends - 2 * reach : width();
}

void RoundedLayers::paint(QPainter& painter, const Layer& layer, QSizeF size)
{
    // Grows outward to whole pixels: an outset of 0.5 on a width of 10 runs from -0.5 to 10.5 and
    // becomes -1 to 11.
    const QRect rect = QRectF(-layer.outset, -layer.outset, size.width() + 2 * layer.outset,
                              size.height() + 2 * layer.outset)
                           .toAlignedRect();
    if (rect.isEmpty())
        return;
    // Rounded down after the limit of half the shorter side: a height of 9 allows at most 4.
    const int radius = int(std::floor(
        std::min(std::min(rect.width(), rect.height()) * 0.5, std::max(layer.radius, 0.0))));
    const double border = layer.borderColor.alpha() > 0 ? std::max(layer.borderWidth, 0.0) : 0;
    QRectF inner = QRectF(rect).marginsRemoved(QMarginsF(border, border, border, border));
    // A border wider than half the layer would leave a negative inside; it becomes empty instead.
    inner.setWidth(std::max(inner.width(), 0.0));
    inner.setHeight(std::max(inner.height(), 0.0));
    const double innerRadius = std::max(0.0, radius - border);
    const bool gradient = !layer.gradient.isEmpty();
    const bool filled = gradient || layer.color.alpha() > 0;
    QBrush brush(layer.color);
    if (gradient) {
        // Over the layer's own height.
        QLinearGradient linear(QPointF(0, rect.top()), QPointF(0, rect.top() + rect.height()));
        linear.setStops(layer.gradient);
        brush = QBrush(linear);
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    // Straight edges on whole pixels, crisp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double left = rect.x();
    const double top = rect.y();
    const double right = rect.x() + rect.width();
    const double bottom = rect.y() + rect.height();
    if (border > 0) {
        // At most half the layer each, so that opposite edges of a thick border meet but don't
        // overlap.
        const double across = std::min(border, rect.height() * 0.5);
        const double along = std::min(border, rect.width() * 0.5);
        // The side edges start below the corner or the top edge, whichever is deeper, so a
        // translucent border isn't laid twice where they meet. Radius 0 with border 2 starts them
        // at 2.
        const double sideStart = std::max<double>(radius, across);
        const QColor& colour = layer.borderColor;
        fill(painter, QRectF(QPointF(left + radius, top), QPointF(right - radius, top + across)),
             colour);
        fill(painter,
             QRectF(QPointF(left + radius, bottom - across), QPointF(right - radius, bottom)),
             colour);
        fill(painter,
             QRectF(QPointF(left, top + sideStart), QPointF(left + along, bottom - sideStart)),
             colour);
        fill(painter,
             QRectF(QPointF(right - along, top + sideStart), QPointF(right, bottom - sideStart)),
             colour);
    }
    const bool roundCore = filled && !gradient && innerRadius > 0;
    if (roundCore) {
        // Between the rounded corners: a cross of plain rectangles.
        const double r = innerRadius;
        // The middle takes the full height and the sides only the part between the corners,
        // without overlap, so a translucent fill stays even. With radius 8 and border 2 the inner
        // radius is 6, and the middle starts at 2 + 6 = 8, where the corner picture ends.
        fill(painter,
             QRectF(QPointF(inner.left() + r, inner.top()),
                    QPointF(inner.right() - r, inner.bottom())),
             brush);
        fill(painter,
             QRectF(QPointF(inner.left(), inner.top() + r),
                    QPointF(inner.left() + r, inner.bottom() - r)),
             brush);
        fill(painter,
             QRectF(QPointF(inner.right() - r, inner.top() + r),
                    QPointF(inner.right(), inner.bottom() - r)),
             brush);
    } else if (filled && innerRadius <= 0) {
        fill(painter, inner, brush);
    } else if (filled) {
        // A gradient's corners are not smoothed, as in the software renderer's rectangles.
        painter.setBrush(brush);
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }

    // The corners, antialiased: a disc of the border's colour with the fill's disc set into
    // it (replacing, not blending, so that a thin border fades out toward the inside rather
    // than piling up), its four quarters put at the four corners.
    if (radius > 0 && (border > 0 || roundCore)) {
        // The corners are made at the painter's own scale so that they stay sharp: radius 6 at
        // scale 1.5 gives a disc of 18 pixels. The lower bounds keep the picture from being empty.
        const double scale = std::max(painter.transform().m11(), 1e-3);
        const int side = std::max(1, int(std::lround(2 * radius * scale)));
        QImage discs(side, side, QImage::Format_ARGB32_Premultiplied);
        discs.fill(Qt::transparent);
        {
            QPainter disc(&discs);
            disc.setRenderHint(QPainter::Antialiasing);
            disc.setCompositionMode(QPainter::CompositionMode_Source);
            disc.setPen(Qt::NoPen);
            // Fits the disc to the rounded side: radius 3 at scale 1.25 would need 7.5 pixels and
            // gets 8, so one unit is 8 / 6 pixels.
            disc.scale(side / (2.0 * radius), side / (2.0 * radius));
            const QRectF whole(0, 0, 2 * radius, 2 * radius);
            if (border > 0) {
                disc.setBrush(layer.borderColor);
                disc.drawRoundedRect(whole, radius, radius);
            }
            if (radius > border) {
                // Without a solid round fill, transparent replaces the middle of the disc and
                // leaves a ring, through which a gradient painted before still shows.
                disc.setBrush(roundCore ? layer.color : QColor(Qt::transparent));
                disc.drawRoundedRect(
                    whole.marginsRemoved(QMarginsF(border, border, border, border)), innerRadius,
                    innerRadius);
            }
        }
        const double half = side / 2.0;
        const double r = radius;
        painter.drawImage(QRectF(left, top, r, r), discs, QRectF(0, 0, half, half));
        painter.drawImage(QRectF(right - r, top, r, r), discs, QRectF(half, 0, half, half));
        painter.drawImage(QRectF(left, bottom - r, r, r), discs, QRectF(0, half, half, half));
        painter.drawImage(QRectF(right - r, bottom - r, r, r), discs,
                          QRectF(half, half, half, half));
    }
    painter.restore();
}

QSGNode* RoundedLayers::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // This method returns no other kind of node, so the cast holds.
    auto* node = static_cast<SlicedPicture*>(old);
    QQuickWindow* const shown = window();
    const double scale = shown ? shown->effectiveDevicePixelRatio() : 1;
    // Holds the width of the picture, not of the item.
    const Key key{m_layers, pictureWidth(), height(), scale};
    if (!shows() || !shown || !node || key != m_held) {
        // Hidden, changed or new: the old picture goes.
        delete node;
        node = nullptr;
        // Cleared before the returns below, so that a failed attempt leaves the item marked as
        // holding nothing.
        m_holdsPicture = false;
        m_held = {};
        if (!shows() || !shown)
            return nullptr;

        const int reach = this->reach();
        // Room for the reach on both sides; a width of 20.4 with reach 3 gives 24 + 3 = 27.
        const QSizeF drawn(std::ceil(key.width + reach) + reach,
                           std::ceil(height() + reach) + reach);
        const QSize pixels(int(std::round(drawn.width() * scale)),
                           int(std::round(drawn.height() * scale)));
        if (pixels.isEmpty())
            return nullptr;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.scale(scale, scale);
            // Puts the item's origin inside the picture, so that what reaches beyond its top and
            // left has room.
            painter.translate(reach, reach);
            // In list order, the first layer at the back.
            for (const Layer& layer : std::as_const(m_layers))
                paint(painter, layer, QSizeF(key.width, height()));
        }
        QSGTexture* texture = shown->createTextureFromImage(image);
        if (!texture)
            return nullptr;
        ++m_pictures;
        node = new SlicedPicture(texture);
        const bool sliced = key.width != width();
        for (int piece = 0; piece < (sliced ? 3 : 1); ++piece) {
            QSGImageNode* part = shown->createImageNode();
            // The pieces share one texture, which SlicedPicture owns and none of them may delete.
            part->setTexture(texture);
            // Keeps neighbouring columns from blending into the stretched one.
            part->setFiltering(QSGTexture::Nearest);
            node->appendChildNode(part);
        }
        m_held = key;
        m_holdsPicture = true;
    }

    // Where the pieces go: only this changes while the item grows or shrinks along.
    const int reach = this->reach();
    const double top = -reach;
    const double tall = std::ceil(height() + reach) + reach;
    const QSize texture = node->texture()->textureSize();
    auto* first = static_cast<QSGImageNode*>(node->firstChild());
    if (node->childCount() == 1) {
        first->setRect(QRectF(-reach, top, std::ceil(width() + reach) + reach, tall));
        first->setSourceRect(QRectF(QPointF(0, 0), texture));
        return node;
    }
    const double end = endWidth();
    const double start = -reach;
    const double finish = std::ceil(width() + reach);
    // Texture pixels to one unit of the item: 54 pixels for 27 columns give 2.
    const double column = texture.width() / (2 * end + 1);
    auto* middle = static_cast<QSGImageNode*>(first->nextSibling());
    auto* last = static_cast<QSGImageNode*>(middle->nextSibling());
    first->setRect(QRectF(start, top, end, tall));
    first->setSourceRect(QRectF(0, 0, end * column, texture.height()));
    // For a width of 200, reach 3 and ends of 13, the first piece covers -3 to 10, the middle 10
    // to 190 and the last 190 to 203.
    middle->setRect(QRectF(start + end, top, finish - start - 2 * end, tall));
    middle->setSourceRect(QRectF(end * column, 0, column, texture.height()));
    last->setRect(QRectF(finish - end, top, end, tall));
    last->setSourceRect(QRectF((end + 1) * column, 0, end * column, texture.height()));
    return node;
}

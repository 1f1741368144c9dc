/*
 * Setters and size changes only ask for an update; updatePaintNode then picks a rectangle node, a
 * whole picture or a nine-patch from the current radius, border and size. A node of the kind now
 * needed is kept and adjusted, one of another kind is deleted and replaced. m_stale, m_madeRadius
 * and m_madeSize carry over from one update to the next what the held picture was made with, so
 * that a picture is painted only when it would look different.
 */
#include "Pelorin/UI/Kit/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNinePatchNode>
#include <QSGRectangleNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace {

// The corner's side in pixels: the radius, or the border where it is wider.
int cornerSide(qreal borderWidth, qreal radius)
{
    // Rounded up so that a fractional corner still fits whole: radius 6.5 with border 1 gives 7.
    return int(std::ceil(std::max(radius, borderWidth)));
}

bool hasBorder(const QColor& color, qreal width)
{
    // A border with a fully transparent colour counts as none, whatever its width.
    return width > 0 && color.alpha() > 0;
}

} // namespace

RoundedBox::RoundedBox(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph doesn't call updatePaintNode.
    setFlag(ItemHasContents);
}

void RoundedBox::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    changed();
}

void RoundedBox::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    changed();
}

void RoundedBox::setBorderWidth(qreal width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    changed();
}

void RoundedBox::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    changed();
}

void RoundedBox::changed()
{
    // update() alone would keep the old picture, since a changed colour or border shows in none of
    // the other values compared there.
    m_stale = true;
    update();
}

void RoundedBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move needs no new node. A resize doesn't set m_stale, because a nine-patch only needs new
    // bounds.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QImage RoundedBox::patch(const QColor& color, const QColor& borderColor, qreal borderWidth,
                         qreal radius, qreal ratio)
{
    // With radius 8 and border 1 the side is 8 + 1 + 8 = 17, which at ratio 2 makes 34 device
    // pixels.
    const int side = 2 * cornerSide(borderWidth, radius) + 1;
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, side, side), color, borderColor, borderWidth, radius);
    return image;
}

void RoundedBox::paint(QPainter& painter, const QRectF& rect, const QColor& color,
                       const QColor& borderColor, qreal borderWidth, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 100 by 10 box with radius 20 is drawn with radius 5, as a capsule.
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath outside;
    outside.addRoundedRect(rect, radius, radius);
    if (!hasBorder(borderColor, borderWidth)) {
        painter.fillPath(outside, color);
        painter.restore();
        return;
    }
    // Keeps the border equally wide around the corner; a border as wide as the radius leaves the
    // inside square.
    const qreal inner = std::max<qreal>(0, radius - borderWidth);
    QPainterPath inside;
    inside.addRoundedRect(rect.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                          inner, inner);
    painter.fillPath(inside, color);
    // The border is cut out around the fill, so a translucent border doesn't mix with the fill's
    // colour.
    painter.fillPath(outside.subtracted(inside), borderColor);
    painter.restore();
}

QSGNode* RoundedBox::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QQuickWindow* const shown = window();
    if (!shown || width() <= 0 || height() <= 0) {
        // The item must delete the old node itself whenever it returns another or none.
        delete old;
        return nullptr;
    }
    const bool plain = m_radius <= 0 && !hasBorder(m_borderColor, m_borderWidth);
    if (plain) {
        // The cast gives null for a missing node as well as for one of another kind, left from a
        // different radius, border or size.
        auto* node = dynamic_cast<QSGRectangleNode*>(old);
        if (!node) {
            delete old;
            node = shown->createRectangleNode();
        }
        node->setColor(m_color);
        node->setRect(boundingRect());
        m_stale = false;
        return node;
    }

    // The corners can't be larger than half the box.
    const qreal radius = std::min({m_radius, width() / 2, height() / 2});
    const qreal corner = cornerSide(m_borderWidth, radius);
    // The software renderer's nine-patch takes its margins in the picture's pixels: its
    // picture stays at one pixel a pixel and is scaled up with the box.
    const bool software = shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const qreal ratio = software ? 1.0 : shown->effectiveDevicePixelRatio();

    // A box narrower than two corners (a disc, a capsule) has no middle to stretch: a nine-patch
    // would lay its corners over each other. It is small, so it is one picture of its own size.
    if (width() < 2 * corner + 1 || height() < 2 * corner + 1) {
        auto* node = dynamic_cast<QSGImageNode*>(old);
        // The size counts here, unlike for the nine-patch, because the picture shows the box
        // whole.
        if (!node || m_stale || radius != m_madeRadius || size() != m_madeSize) {
            delete old;
            // Rounded up so that a fractional edge isn't cut off: a width of 19.4 gets 20, and the
            // node's rectangle is the same 20, so the picture isn't stretched.
            const QSize side(int(std::ceil(width())), int(std::ceil(height())));
            QImage picture(side * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                QPainter painter(&picture);
                paint(painter, boundingRect(), m_color, m_borderColor, m_borderWidth, radius);
            }
            QSGTexture* texture = shown->createTextureFromImage(picture);
            if (!texture)
                return nullptr;
            node = shown->createImageNode();
            node->setTexture(texture);
            node->setOwnsTexture(true);
            node->setRect(QRectF(QPointF(0, 0), QSizeF(side)));
            m_stale = false;
            m_madeRadius = radius;
            m_madeSize = size();
        }
        return node;
    }

    auto* node = dynamic_cast<QSGNinePatchNode*>(old);
    // The size is left out on purpose: a growing box keeps its picture and gets new bounds below.
    if (!node || m_stale || radius != m_madeRadius) {
        delete old;
        const QImage picture = patch(m_color, m_borderColor, m_borderWidth, radius, ratio);
        QSGTexture* texture = shown->createTextureFromImage(picture);
        if (!texture)
            return nullptr;
        node = shown->createNinePatchNode();
        node->setTexture(texture);
        node->setDevicePixelRatio(ratio);
        // The padding marks the unstretched corners; of a side of 17 with corners of 8 it leaves
        // the one middle pixel to stretch.
        node->setPadding(corner, corner, corner, corner);
        m_stale = false;
        m_madeRadius = radius;
    }
    node->setBounds(boundingRect());
    // New bounds, texture and padding take effect with this call, so it comes after all of them.
    node->update();
    return node;
}

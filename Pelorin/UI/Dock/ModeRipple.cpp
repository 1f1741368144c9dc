/*
 * Draws a coloured band that slides along a bar, rasterised afresh for each frame. A new trigger
 * restarts the animation, whose values go through setProgress; that sets visibility and opacity
 * and asks for a repaint. The scene graph then calls updatePaintNode, which works out the covered
 * stretch, has picture paint it and wraps the image in a node. The progress ties these together:
 * below 1 the item may draw, at 1 it rests.
 */
#include "Pelorin/UI/Dock/ModeRipple.h"

#include "Pelorin/UI/Dock/DockSectionStyle.h"
#include "Pelorin/UI/Kit/PictureNode.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

ModeRipple::ModeRipple(QQuickItem* parent) : QQuickItem(parent), m_sweep(this)
{
    setFlag(ItemHasContents);
    // Draws only: kept out of the walk over enabled items on each pointer move.
    setEnabled(false);
    // Progress starts at 1, so the item begins hidden; setProgress shows it when a sweep brings
    // the value below 1.
    setVisible(false);
    setOpacity(DockSectionStyle::rippleOpacity(m_progress));
    m_sweep.setStartValue(0.0);
    m_sweep.setEndValue(1.0);
    m_sweep.setDuration(sweepMilliseconds);
    // A cubic from rest to rest.
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // Control points at one and two thirds make time linear in the curve's parameter t, so
    // progress is 3t² - 2t³: a quarter of the way in, at 175 of 700 ms, it is about 0.16.
    easing.addCubicBezierSegment(QPointF(1.0 / 3, 0), QPointF(2.0 / 3, 1), QPointF(1, 1));
    m_sweep.setEasingCurve(easing);
    connect(&m_sweep, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
}

void ModeRipple::setTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    // The first value a view hands in is where the count stands, not a switch.
    if (isComponentComplete()) {
        // Starting an animation that already runs does nothing, so a switch during a sweep has to
        // stop it first to begin again from 0.
        m_sweep.stop();
        setProgress(0);
        m_sweep.start();
    }
    Q_EMIT triggerChanged();
}

void ModeRipple::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    redraw();
    Q_EMIT colorChanged();
}

void ModeRipple::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    redraw();
    Q_EMIT verticalChanged();
    // The length changes between width and height here, and with it the band and offset, which
    // share this signal.
    Q_EMIT bandChanged();
}

void ModeRipple::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    redraw();
    Q_EMIT radiusChanged();
}

void ModeRipple::setStyle(const QVariant& style)
{
    m_style = style;
    Q_EMIT styleChanged();
}

void ModeRipple::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    // Taken before the value is overwritten, so visibility is touched only when progress crosses
    // 1: 0.4 to 0.5 leaves it alone, 0.9 to 1 hides the item.
    const bool wasSweeping = m_progress < 1;
    m_progress = progress;
    // Shown only while it sweeps; a view that binds `visible` itself re-decides on the signal.
    if ((progress < 1) != wasSweeping)
        setVisible(progress < 1);
    setOpacity(DockSectionStyle::rippleOpacity(progress));
    redraw();
    Q_EMIT progressChanged();
    Q_EMIT bandChanged();
}

double ModeRipple::band() const
{
    return DockSectionStyle::rippleBand(length());
}

double ModeRipple::offset() const
{
    return DockSectionStyle::rippleOffset(length(), m_progress);
}

void ModeRipple::redraw()
{
    // An item that no longer draws but still holds a picture needs one more update, so that
    // updatePaintNode can drop the old node.
    if (draws() || m_holdsPicture)
        update();
}

void ModeRipple::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        redraw();
        Q_EMIT bandChanged();
    }
}

void ModeRipple::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemDevicePixelRatioHasChanged)
        redraw();
}

QImage ModeRipple::picture(QSizeF size, double from, double to, double scale) const
{
    const double along = m_vertical ? size.height() : size.width();
    const double across = m_vertical ? size.width() : size.height();
    // Sizes are rounded up so that no part of a pixel is cut off: a stretch from 10 to 51 at scale
    // 1.5 is 61.5 pixels long and gets 62.
    const QSize pixels = m_vertical
        ? QSize(int(std::ceil(across * scale)), int(std::ceil((to - from) * scale)))
        : QSize(int(std::ceil((to - from) * scale)), int(std::ceil(across * scale)));
    if (pixels.isEmpty() || along <= 0)
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // Moves `from` to the image's edge, so the gradient and outline below can use the coordinates
    // of the whole bar.
    painter.translate(m_vertical ? QPointF(0, -from) : QPointF(-from, 0));

    const double start = DockSectionStyle::rippleOffset(along, m_progress);
    const double end = start + DockSectionStyle::rippleBand(along);
    QLinearGradient gradient(m_vertical ? QPointF(0, start) : QPointF(start, 0),
                             m_vertical ? QPointF(0, end) : QPointF(end, 0));
    const auto tinted = [&](double alpha) {
        QColor colour = m_color;
        colour.setAlphaF(float(alpha));
        return colour;
    };
    gradient.setStops({{0, tinted(0)},
                       {0.62, tinted(0.42)},
                       {0.86, QColor::fromRgbF(1, 1, 1, 0.3f)},
                       {1, tinted(0)}});
    // The radius is held to half the shorter side, and to 0 from below: 30 on a 200 by 40 bar
    // becomes 20.
    const double r = std::min({m_radius, size.width() / 2, size.height() / 2});
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), std::max(r, 0.0), std::max(r, 0.0));
    // The whole outline is filled, yet only the band shows, because the gradient continues its end
    // stops outward and both have alpha 0.
    painter.fillPath(outline, gradient);
    return image;
}

QSGNode* ModeRipple::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // A new picture each frame of the sweep; none at rest.
    delete old;
    m_holdsPicture = false;
    QQuickWindow* const shown = window();
    if (!draws() || !shown)
        return nullptr;
    const double along = length();
    // The band may hang over either end of the bar: offset -30 with a band of 80 leaves 0 to 50.
    // Wholly outside, both ends clamp to the same edge.
    const double start = std::clamp(offset(), 0.0, along);
    const double end = std::clamp(offset() + band(), 0.0, along);
    // Rounded outward to whole units, so 12.4 to 92.4 becomes 12 to 93 and the picture and its
    // rectangle agree.
    const double from = std::floor(start);
    const double to = std::ceil(end);
    if (to <= from)
        return nullptr;
    const QImage image = picture(size(), from, to, shown->effectiveDevicePixelRatio());
    if (image.isNull())
        return nullptr;
    const QRectF where =
        m_vertical ? QRectF(0, from, width(), to - from) : QRectF(from, 0, to - from, height());
    QSGImageNode* node = PictureNode::make(*shown, image, where);
    m_holdsPicture = node != nullptr;
    return node;
}

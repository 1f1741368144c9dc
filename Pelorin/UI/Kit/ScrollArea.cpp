/*
 * Scrolls a content item vertically by moving it inside a clipped area. Wheel flicks, pixel
 * scrolling and drags of the bar all end in setContentY, which clamps the position, moves the
 * content, lays out the handle and signals. The bar works in fractions of the content's height,
 * given by size() and position(), while the view itself works in pixels.
 */
#include "Pelorin/UI/Kit/ScrollArea.h"

#include "Pelorin/UI/Kit/RoundedLayers.h"

#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The handle shows at this opacity.
constexpr qreal handleOpacity = 0.75;

// The scroll bar's strip: it takes the pointer over its whole length, so that what lies under it
// is neither hovered nor pressed there, and hands presses to its area.
class Strip : public QQuickItem {
public:
    explicit Strip(ScrollArea* area) : QQuickItem(area), m_area(area)
    {
        setAcceptHoverEvents(true);
        setAcceptedMouseButtons(Qt::LeftButton);
    }

protected:
    void hoverEnterEvent(QHoverEvent* event) override { event->accept(); }
    void hoverMoveEvent(QHoverEvent* event) override { event->accept(); }
    void hoverLeaveEvent(QHoverEvent* event) override { event->accept(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_area->pressBar(event->position().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override { m_area->dragBar(event->position().y()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_area->releaseBar(event->position().y());
    }
    // Not a number stands for a lost grab, which has no position: the press ends without a last
    // move.
    void mouseUngrabEvent() override { m_area->releaseBar(qQNaN()); }

private:
    ScrollArea* m_area;
};

} // namespace

ScrollArea::ScrollArea(QQuickItem* parent)
    : QQuickItem(parent),
      m_content(new QQuickItem(this)),
      m_strip(new Strip(this)),
      m_handle(new RoundedLayers(m_strip)),
      m_flick(new QVariantAnimation(this))
{
    setClip(true);
    m_strip->setZ(1);
    m_handle->setOpacity(handleOpacity);
    m_handle->setVisible(false);
    m_flick->setStartValue(0.0);
    m_flick->setEndValue(1.0);
    // A flick slows evenly to a stop: the distance covered grows as an ease-out square.
    m_flick->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_flick, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Only a running flick may move the view; any other value would set it back to where the
        // last flick began.
        if (m_flick->state() == QAbstractAnimation::Running)
            setContentY(m_flickFrom + m_flickBy * value.toDouble());
    });
    connect(m_content, &QQuickItem::heightChanged, this, [this] {
        // Shorter content may leave the view past its end. setContentY returns early when nothing
        // moves, so relayout is called as well, for the handle's length.
        setContentY(m_contentY);
        relayout();
    });
    restyle();
}

namespace {

// The direction is dropped here and put back in wheelEvent.
qreal flickVelocity(int angle)
{
    return std::clamp<qreal>(2.0 * std::abs(angle), ScrollArea::fastestFlick / 4,
                             ScrollArea::fastestFlick);
}

} // namespace

// The way covered while slowing evenly from the velocity to rest. At velocity 1000 and a
// deceleration of 2000 it would be 250, taking 500 ms; the ease-out square then starts at 2 * 250
// / 0.5 = 1000, the same velocity.
qreal ScrollArea::flickDistance(int angle)
{
    const qreal velocity = flickVelocity(angle);
    return velocity * velocity / (2 * deceleration);
}

int ScrollArea::flickMsecs(int angle)
{
    return int(std::lround(1000 * flickVelocity(angle) / deceleration));
}

qreal ScrollArea::maxContentY() const
{
    return std::max<qreal>(0, m_content->height() - height());
}

void ScrollArea::setContentY(qreal y)
{
    // Content of 500 in a view of 200 stops at 300; content shorter than the view stays at 0.
    y = std::clamp<qreal>(y, 0, maxContentY());
    if (y == m_contentY)
        return;
    m_contentY = y;
    m_content->setY(-y);
    relayout();
    Q_EMIT contentYChanged();
}

qreal ScrollArea::size() const
{
    return m_content->height() > 0 ? std::min<qreal>(1, height() / m_content->height()) : 1;
}

qreal ScrollArea::position() const
{
    return m_content->height() > 0 ? m_contentY / m_content->height() : 0;
}

// May fall outside 0 to 1 beyond the strip's ends, so callers clamp the result.
qreal ScrollArea::positionAt(qreal y) const
{
    const qreal length = height() - 2 * handleInset;
    return length > 0 ? (y - handleInset) / length : 0;
}

QRectF ScrollArea::handleRect() const
{
    // No shorter than the strip is wide.
    const qreal length = height() - 2 * handleInset;
    const qreal least = height() > 0 ? stripWidth / height() : 0;
    const qreal shown = std::max(size(), least);
    const qreal travel = 1 - size();
    // Spreads the position over the room a lengthened handle leaves. With size 0.01 and a least
    // length of 0.1, the end is 0.99 / 0.99 * 0.9 = 0.9, and the handle still ends exactly at 1.
    const qreal at = travel > 0 ? position() / travel * (1 - shown) : 0;
    return QRectF(handleInset, handleInset + at * length, handleWidth, shown * length);
}

void ScrollArea::setHandleColors(const QColor& color, const QColor& pressedColor)
{
    m_color = color;
    m_pressedColor = pressedColor;
    restyle();
}

void ScrollArea::restyle()
{
    RoundedLayers::Layer layer;
    layer.radius = handleWidth / 2;
    layer.color = m_pressed ? m_pressedColor : m_color;
    m_handle->setLayers({layer});
}

void ScrollArea::relayout()
{
    m_content->setWidth(width());
    m_strip->setPosition(QPointF(width() - stripWidth, 0));
    m_strip->setSize(QSizeF(stripWidth, height()));
    const bool shown = size() < 1;
    m_handle->setVisible(shown);
    if (shown) {
        const QRectF r = handleRect();
        m_handle->setPosition(r.topLeft());
        m_handle->setSize(r.size());
    }
    if (shown != m_barShown) {
        m_barShown = shown;
        Q_EMIT scrollBarShownChanged();
    }
}

void ScrollArea::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    setContentY(m_contentY);
    relayout();
}

void ScrollArea::wheelEvent(QWheelEvent* event)
{
    if (!event->pixelDelta().isNull()) {
        // A flick left running would overwrite this position at its next step.
        m_flick->stop();
        setContentY(m_contentY - event->pixelDelta().y());
        event->accept();
        return;
    }
    const int angle = event->angleDelta().y();
    const bool moves = (angle > 0 && m_contentY > 0) || (angle < 0 && m_contentY < maxContentY());
    if (!moves) {
        // At the end of the way, or for a purely sideways turn, the event is left for an item
        // further out.
        event->ignore();
        return;
    }
    // Each turn flicks afresh from where the view is.
    m_flick->stop();
    m_flickFrom = m_contentY;
    // May lead past either end; setContentY clamps every step.
    m_flickBy = angle > 0 ? -flickDistance(angle) : flickDistance(angle);
    m_flick->setDuration(flickMsecs(angle));
    m_flick->start();
    event->accept();
}

void ScrollArea::pressBar(qreal y)
{
    // Otherwise the flick would pull against the drag.
    m_flick->stop();
    // Where in the handle it was taken: a press beside the handle takes it by its nearer end.
    m_pressOffset = std::clamp(positionAt(y) - position(), 0.0, size());
    m_pressed = true;
    restyle();
}

void ScrollArea::dragBar(qreal y)
{
    if (!m_pressed || size() >= 1)
        return;
    // With content 500 and view 200, a press at 0.3 while the position is 0.2 keeps an offset of
    // 0.1; dragging to 0.5 gives 0.4, so contentY 200. The limit 1 - size() is 0.6, the end at
    // 300.
    const qreal at = std::clamp(positionAt(y) - m_pressOffset, 0.0, 1 - size());
    setContentY(at * m_content->height());
}

void ScrollArea::releaseBar(qreal y)
{
    // A release and a lost grab both come here; the second of them does nothing.
    if (!m_pressed)
        return;
    // Before m_pressed is cleared, since dragBar ignores moves without a press.
    if (!qIsNaN(y))
        dragBar(y);
    m_pressed = false;
    restyle();
}

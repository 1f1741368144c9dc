/*
 * Makes a text label behave as a link. Pointer events set the hover and press flags; `paint` draws
 * the underline from the first, and a release inside the item after a press ends in `press`, which
 * emits `clicked`. Assistive tools reach the same `press` through the interface `linkAccessible`
 * builds.
 */
#include "Pelorin/UI/Kit/LinkLabel.h"

#include "Pelorin/UI/Kit/ButtonAccessible.h"

#include <QAccessible>
#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QAccessibleInterface* linkAccessible(const QString& className, QObject* object)
{
    // Null for other class names lets Qt go on to its other factories.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        auto* link = static_cast<LinkLabel*>(object);
        return new ButtonAccessible(link,
                                    {[link] { return link->text(); },
                                     [link] { return link->isDown(); },
                                     [link] { link->press(); },
                                     {},
                                     {}});
    }
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QQuickItem* parent) : TextLabel(parent)
{
    // A static initialiser runs once, so later labels do not install the factory again.
    static const bool accessible = (QAccessible::installFactory(&linkAccessible), true);
    Q_UNUSED(accessible)
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::hoverEnterEvent(QHoverEvent* event)
{
    event->accept();
    setHovered(true);
}

void LinkLabel::hoverLeaveEvent(QHoverEvent* event)
{
    event->accept();
    setHovered(false);
}

void LinkLabel::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
    Q_EMIT hoveredChanged();
}

void LinkLabel::paint(QPainter* painter)
{
    TextLabel::paint(painter);
    if (!m_hovered || text().isEmpty())
        return;
    const QFontMetricsF metrics(font());
    const qreal y = std::floor(metrics.ascent() + metrics.underlinePos());
    // A text 40.3 wide gets a line of 41, or of 30 in an item 30 wide.
    const qreal length = std::min<qreal>(std::ceil(implicitWidth()), width());
    painter->fillRect(QRectF(0, y, length, std::max<qreal>(1, metrics.lineWidth())), color());
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    // Cleared before `press`, so handlers of `clicked` already see `isDown` false.
    m_pressed = false;
    if (wasPressed && contains(event->position()))
        press();
}

void LinkLabel::mouseUngrabEvent()
{
    // The grab is lost, so no release will come to clear the flag.
    m_pressed = false;
}

/*
 * Paints a capsule with a text and a chevron at one end of the item, and emits pressed() for a
 * click or an accessible press. buttonRect() reckons the capsule from the text's metrics and the
 * item's size, and paint() then places the text and the chevron inside it. Both measure with
 * textFont(), so the room reckoned fits what is drawn. Changes of direction, text or ink schedule
 * a repaint, while the accessible name is only told to assistive tools.
 */
#include "Pelorin/UI/Dock/ScrollSign.h"

#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/ItemAccessible.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include <utility>

namespace {

// Across the row; a vertical sign's button is 6 wider than this.
constexpr qreal buttonThickness = 22;
constexpr qreal chevronSize = 6;
constexpr qreal textPixelSize = 11;

// Null for any other class leaves the object to other factories and keeps the cast below valid.
QAccessibleInterface* scrollSignAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(ScrollSign::staticMetaObject.className()))
        return nullptr;
    auto* sign = static_cast<ScrollSign*>(object);
    ButtonAccessible::Button described;
    described.name = [sign] { return sign->accessibleName(); };
    described.press = [sign] { sign->press(); };
    return new ButtonAccessible(sign, std::move(described));
}

QFont textFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(textPixelSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ScrollSign::ScrollSign(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    static const bool accessible = (QAccessible::installFactory(&scrollSignAccessible), true);
    Q_UNUSED(accessible)
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

void ScrollSign::setDirection(Qt::Edge toward)
{
    if (toward == m_toward)
        return;
    m_toward = toward;
    update();
}

void ScrollSign::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

// Nothing drawn depends on the name, so there is no repaint here.
void ScrollSign::setAccessibleName(const QString& name)
{
    if (name == m_accessibleName)
        return;
    m_accessibleName = name;
    ItemAccessible::tellNameChanged(this);
}

void ScrollSign::setInk(const QColor& ink)
{
    if (ink == m_ink)
        return;
    m_ink = ink;
    update();
}

QRectF ScrollSign::buttonRect() const
{
    // Across, centred; along, at the sign's outer end, as long as its text and chevron.
    const QFontMetricsF metrics(textFont());
    // For a text 20 wide this is 38: 5 before the text, 20 for it, a gap of 2, 6 for the chevron
    // and 5 after. paint() uses the same 5 and 2, so they have to change together.
    const qreal along = metrics.horizontalAdvance(m_text) + chevronSize + 12;
    const qreal inset = 2;
    if (vertical()) {
        // Here the text's height counts, not its width: 3 above the text, 1 between it and the
        // chevron's 6, and 6 below. The cap keeps the button from running past the item's other
        // end.
        const qreal length = std::min(height() - inset, metrics.height() + chevronSize + 10);
        // In a sign 48 wide the button is 28 wide and starts at (48 - 28) / 2 = 10.
        const qreal x = (width() - buttonThickness - 6) / 2;
        return {x, m_toward == Qt::BottomEdge ? height() - length - inset : inset,
                buttonThickness + 6, length};
    }
    const qreal length = std::min(width() - inset, along);
    const qreal y = (height() - buttonThickness) / 2;
    // With a width of 60 and a length of 38, a sign toward the right starts at 60 - 38 - 2 = 20;
    // toward the left it starts at 2.
    return {m_toward == Qt::RightEdge ? width() - length - inset : inset, y, length,
            buttonThickness};
}

void ScrollSign::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The button: a capsule with the count and a chevron toward where the row goes on.
    const QRectF button = buttonRect();
    QColor face = m_ink;
    face.setAlphaF(0.14f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(face);
    // Half the shorter side rounds the ends fully, whichever way the capsule lies.
    const qreal radius = std::min(button.width(), button.height()) / 2;
    painter->drawRoundedRect(button, radius, radius);

    painter->setPen(m_ink);
    painter->setFont(textFont());
    const QFontMetricsF metrics(textFont());
    QRectF textRect;
    QPointF chevron;
    // `chevron` is the middle of the arrow, below the text in a vertical sign and to the right of
    // it otherwise, even when the arrow points left or up.
    if (vertical()) {
        textRect = QRectF(button.left(), button.top() + 3, button.width(), metrics.height());
        chevron = {button.center().x(), textRect.bottom() + chevronSize / 2 + 1};
    } else {
        const qreal textWidth = metrics.horizontalAdvance(m_text);
        textRect = QRectF(button.left() + 5, button.top(), textWidth, button.height());
        chevron = {textRect.right() + 2 + chevronSize / 2, button.center().y()};
    }
    painter->drawText(textRect, Qt::AlignCenter, m_text);
    // The arrow is twice as wide across its direction as it is long. With half = 3, the one to the
    // right runs from (-1.5, -3) through its tip at (1.5, 0) to (-1.5, 3), all from the middle.
    const qreal half = chevronSize / 2;
    QPainterPath path;
    switch (m_toward) {
    case Qt::RightEdge:
        path.moveTo(chevron + QPointF(-half / 2, -half));
        path.lineTo(chevron + QPointF(half / 2, 0));
        path.lineTo(chevron + QPointF(-half / 2, half));
        break;
    case Qt::LeftEdge:
        path.moveTo(chevron + QPointF(half / 2, -half));
        path.lineTo(chevron + QPointF(-half / 2, 0));
        path.lineTo(chevron + QPointF(half / 2, half));
        break;
    case Qt::BottomEdge:
        path.moveTo(chevron + QPointF(-half, -half / 2));
        path.lineTo(chevron + QPointF(0, half / 2));
        path.lineTo(chevron + QPointF(half, -half / 2));
        break;
    case Qt::TopEdge:
        path.moveTo(chevron + QPointF(-half, half / 2));
        path.lineTo(chevron + QPointF(0, -half / 2));
        path.lineTo(chevron + QPointF(half, half / 2));
        break;
    }
    QPen pen(m_ink, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    // The capsule's brush is still set and would fill the open path as a triangle.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

void ScrollSign::press()
{
    Q_EMIT pressed();
}

void ScrollSign::mousePressEvent(QMouseEvent* event)
{
    // Without accepting the press, the sign would not get the release.
    event->accept();
}

void ScrollSign::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The whole item takes the click, not just the capsule drawn in it.
    if (contains(event->position()))
        press();
}

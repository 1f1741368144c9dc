#include "Pelorin/UI/Kit/LinkLabel.h"

#include "Pelorin/UI/Kit/ButtonAccessible.h"

#include <QAccessible>
#include <QCursor>
#include <QMouseEvent>

namespace {

QAccessibleInterface* linkAccessible(const QString& className, QObject* object)
{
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
    setUnderline(hovered);
    Q_EMIT hoveredChanged();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && contains(event->position()))
        press();
}

void LinkLabel::mouseUngrabEvent()
{
    m_pressed = false;
}

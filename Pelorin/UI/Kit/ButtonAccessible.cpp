#include "Pelorin/UI/Kit/ButtonAccessible.h"

#include <utility>

ButtonAccessible::ButtonAccessible(QQuickItem* item, Button button)
    : ItemAccessible(item), m_button(std::move(button))
{
}

QString ButtonAccessible::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name ? m_button.name() : QString();
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = ItemAccessible::state();
    state.pressed = m_button.isDown();
    return state;
}

void* ButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return ItemAccessible::interface_cast(type);
}

void ButtonAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        m_button.press();
}

#include "Pelorin/UI/Kit/ButtonAccessible.h"

#include <utility>

ButtonAccessible::ButtonAccessible(QQuickItem* item, Button button)
    : ItemAccessible(item), m_button(std::move(button))
{
}

QString ButtonAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return m_button.name();
    if (kind == QAccessible::Description && m_button.description)
        return m_button.description();
    return {};
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = ItemAccessible::state();
    state.pressed = m_button.isDown && m_button.isDown();
    if (m_button.isSelected) {
        state.selectable = true;
        state.selected = m_button.isSelected();
    }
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

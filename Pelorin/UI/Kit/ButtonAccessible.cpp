/*
 * Answers assistive tools by calling the functions the button was built with at each query, so the
 * answers follow the item's current state. Of these functions name and press must be set; the
 * others may be empty.
 */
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
    // Without isSelected the button is not even reported as selectable.
    if (m_button.isSelected) {
        state.selectable = true;
        state.selected = m_button.isSelected();
    }
    return state;
}

void* ButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*, because the action interface is a second
    // base and lies at its own address within the object.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return ItemAccessible::interface_cast(type);
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names{pressAction()};
    if (m_button.scrollUp)
        names.append(scrollUpAction());
    if (m_button.scrollDown)
        names.append(scrollDownAction());
    return names;
}

// A scroll action without its function, or an unknown name, does nothing, in step with what
// actionNames offers.
void ButtonAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        m_button.press();
    else if (action == scrollUpAction() && m_button.scrollUp)
        m_button.scrollUp();
    else if (action == scrollDownAction() && m_button.scrollDown)
        m_button.scrollDown();
}

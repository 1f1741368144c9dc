#pragma once

#include "Pelorin/UI/Kit/ItemAccessible.h"

#include <QAccessibleActionInterface>

#include <functional>

// What assistive tools see of an item that acts as a button: its name, whether it is held down,
// and the press action; where given, a description, whether it is the selected one of its row,
// and the two scroll actions.
class ButtonAccessible final : public ItemAccessible, public QAccessibleActionInterface {
public:
    struct Button {
        std::function<QString()> name;
        std::function<bool()> isDown;
        std::function<void()> press;
        std::function<QString()> description;
        // Given: the button is one of a row to choose from.
        std::function<bool()> isSelected;
        QAccessible::Role role = QAccessible::Button;
        // Given: the button also takes the scroll gesture's two actions.
        std::function<void()> scrollUp = {};
        std::function<void()> scrollDown = {};
    };

    ButtonAccessible(QQuickItem* item, Button button);

    QAccessible::Role role() const override { return m_button.role; }
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override;

private:
    Button m_button;
};

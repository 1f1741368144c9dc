#pragma once

#include "Pelorin/UI/Kit/ItemAccessible.h"

#include <QAccessibleActionInterface>

#include <functional>

// What assistive tools see of an item that acts as a button: its name, whether it is held down,
// and the press action.
class ButtonAccessible final : public ItemAccessible, public QAccessibleActionInterface {
public:
    struct Button {
        std::function<QString()> name;
        std::function<bool()> isDown;
        std::function<void()> press;
    };

    ButtonAccessible(QQuickItem* item, Button button);

    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override;

private:
    Button m_button;
};

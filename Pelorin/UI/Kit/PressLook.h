#pragma once

#include "Pelorin/UI/Kit/SpringValue.h"
#include "Pelorin/UI/Kit/WrapperItem.h"

#include <QtQml/qqmlregistration.h>

// What a control shows, shrunk about its centre while `pressed` and sprung back when the press
// ends. Only the drawing shrinks: the item keeps its size, its place and its implicit size (the
// extent of what it holds). The press styles differ in how far it shrinks and how it springs.
class PressLook : public WrapperItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)

public:
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

Q_SIGNALS:
    void pressedChanged();

protected:
    PressLook(double pressedScale, SpringValue::Spring spring, QQuickItem* parent);

private:
    const double m_pressedScale;
    const SpringValue::Spring m_spring;
    // Made on the first press that moves it: most controls are never pressed.
    SpringValue* m_scale = nullptr;
    bool m_pressed = false;
};

/*
 * Turns the pressed flag into a target scale and lets a SpringValue carry the item's scale there,
 * except before the component is complete, when the scale is set directly.
 */
#include "Pelorin/UI/Kit/PressLook.h"

PressLook::PressLook(double pressedScale, SpringValue::Spring spring, QQuickItem* parent)
    : WrapperItem(parent), m_pressedScale(pressedScale), m_spring(spring)
{
}

void PressLook::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    const double target = pressed ? m_pressedScale : 1;
    if (!isComponentComplete()) {
        // A first value stands at once.
        if (m_scale)
            m_scale->jumpTo(target);
        setScale(target);
    } else {
        if (!m_scale) {
            // Starts from the scale shown now, so the first movement has no jump.
            m_scale = new SpringValue(scale(), m_spring, this);
            connect(m_scale, &SpringValue::valueChanged, this,
                    [this] { setScale(m_scale->value()); });
        }
        m_scale->setTarget(target);
    }
    Q_EMIT pressedChanged();
}

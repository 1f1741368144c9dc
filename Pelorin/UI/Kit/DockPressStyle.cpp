/*
 * Passes each press change on as a brightness change, since brightness() is derived from
 * pressed().
 */
#include "Pelorin/UI/Kit/DockPressStyle.h"

DockPressStyle::DockPressStyle(QQuickItem* parent) : PressLook(0.94, {0.18, 0.6, 0.01}, parent)
{
    connect(this, &PressLook::pressedChanged, this, &DockPressStyle::brightnessChanged);
}

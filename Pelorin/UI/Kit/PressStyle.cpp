/*
 * With a pressed scale of 0.88, 100 pixels draw as 88.
 */
#include "Pelorin/UI/Kit/PressStyle.h"

PressStyle::PressStyle(QQuickItem* parent) : PressLook(0.88, {0.2, 0.55, 0.001}, parent) {}

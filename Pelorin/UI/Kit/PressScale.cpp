/*
 * With a pressed scale of 0.95, 200 pixels draw as 190.
 */
#include "Pelorin/UI/Kit/PressScale.h"

PressScale::PressScale(QQuickItem* parent) : PressLook(0.95, {0.2, 0.6, 0.001}, parent) {}

#pragma once

#include "Pelorin/UI/Kit/PressLook.h"

#include <QtQml/qqmlregistration.h>

// A control that shrinks while it is pressed: what it shows scales to 0.88 about its centre and
// springs back when the press ends.
class PressStyle : public PressLook {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PressStyle(QQuickItem* parent = nullptr);
};

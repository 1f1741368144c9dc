#pragma once

#include "Pelorin/UI/Kit/PressLook.h"

#include <QtQml/qqmlregistration.h>

// The press look of the settings buttons: what it shows shrinks to 0.95 about its centre while
// `pressed` and springs back when the press ends. No colour or hover look of its own.
class PressScale : public PressLook {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PressScale(QQuickItem* parent = nullptr);
};

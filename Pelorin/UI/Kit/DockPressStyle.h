#pragma once

#include "Pelorin/UI/Kit/PressLook.h"

#include <QtQml/qqmlregistration.h>

// How an app button looks while pressed: a little smaller and darker. The darkening is handed to
// the icon picture (`brightness`), since the dock's renderer has no colour effects.
class DockPressStyle : public PressLook {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double brightness READ brightness NOTIFY brightnessChanged)

public:
    explicit DockPressStyle(QQuickItem* parent = nullptr);

    double brightness() const { return pressed() ? -0.18 : 0; }

Q_SIGNALS:
    void brightnessChanged();
};

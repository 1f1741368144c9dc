#pragma once

#include <QColor>

// Mixing two colours the way the eye sees the result halfway: in the OKLab colour space, so a
// tint lightened toward white keeps its hue. Every colour mix of the views goes through here.
class ColorMix {
public:
    // `color` moved toward `other` by `fraction` (0 gives `color`, 1 gives `other`, clamped);
    // opacity is mixed by the same fraction.
    static QColor mix(const QColor& color, const QColor& other, double fraction);
};

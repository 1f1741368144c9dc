#pragma once

#include <QColor>

// A colour as three sRGB components from 0 to 1, without opacity: the colour of a custom dock tint.
struct RGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const RGBColor&) const = default;

    // The sRGB colour with these components, fully opaque.
    QColor color() const;

    // The sRGB components of `color` (its alpha dropped); 0.5 each when it can't be converted.
    static RGBColor fromColor(const QColor& color);
};

size_t qHash(const RGBColor& color, size_t seed = 0) noexcept;

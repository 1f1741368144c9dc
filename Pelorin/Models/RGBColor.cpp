/*
 * Converts between stored colour channels and QColor, substituting usable values for invalid
 * input, and hashes the channels.
 */
#include "Pelorin/Models/RGBColor.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

QColor RGBColor::color() const
{
    // Infinity gives 0, just as NaN does, while a finite 1.7 becomes 1.
    const auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)));
}

RGBColor RGBColor::fromColor(const QColor& color)
{
    // An invalid colour becomes mid grey.
    if (!color.isValid())
        return {0.5, 0.5, 0.5};
    const QColor srgb = color.toRgb();
    if (!srgb.isValid())
        return {0.5, 0.5, 0.5};
    return {srgb.redF(), srgb.greenF(), srgb.blueF()};
}

size_t qHash(const RGBColor& color, size_t seed) noexcept
{
    return qHashMulti(seed, color.red, color.green, color.blue);
}

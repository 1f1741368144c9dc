/*
 * Blends two colours by taking both from sRGB through linear light to OKLab, interpolating there,
 * and converting the result back. The helpers come in inverse pairs, so a change to one curve or
 * matrix needs the matching change in its partner.
 */
#include "Pelorin/UI/Kit/ColorMix.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Lab = std::array<double, 3>;

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toGamma(double c)
{
    // A mix can fall slightly outside sRGB. Without the clamp a channel could leave 0 to 1.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

Lab toOklab(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const double r = toLinear(rgb.redF());
    const double g = toLinear(rgb.greenF());
    const double b = toLinear(rgb.blueF());
    // The cube root here is undone by the cube in fromOklab().
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor fromOklab(const Lab& lab, double alpha)
{
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    return QColor::fromRgbF(float(toGamma(r)), float(toGamma(g)), float(toGamma(b)),
                            float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

QColor ColorMix::mix(const QColor& color, const QColor& other, double fraction)
{
    // NaN would pass through a clamp, so it is caught first. Infinity also counts as 0 and gives
    // `color`, not `other`.
    const double t = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const Lab a = toOklab(color);
    const Lab b = toOklab(other);
    const Lab mixed{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
    // Opacity is mixed apart from the colour: a fully transparent `other` still pulls the hue by
    // the whole fraction.
    const double alpha = color.alphaF() + (other.alphaF() - color.alphaF()) * t;
    return fromOklab(mixed, alpha);
}

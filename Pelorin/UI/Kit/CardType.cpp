#include "Pelorin/UI/Kit/CardType.h"

#include <algorithm>
#include <cmath>

double CardType::size(double base, double fraction) const
{
    const double scale = std::min(height / 40.0, 1.0);
    return std::max({base * scale, fraction * height, floor});
}

double CardType::lineHeight(double size)
{
    // Text items take whole pixels; the sans faces in use set a line 1.15 to 1.2 em high.
    return std::ceil(1.2 * std::floor(size));
}

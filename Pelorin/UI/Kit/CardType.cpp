#include "Pelorin/UI/Kit/CardType.h"

#include <algorithm>

double CardType::size(double base, double fraction) const
{
    const double scale = std::min(height / 40.0, 1.0);
    return std::max(base * scale, fraction * height);
}

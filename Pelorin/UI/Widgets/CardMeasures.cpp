#include "Pelorin/UI/Widgets/CardMeasures.h"

#include "Pelorin/UI/Kit/CardType.h"

#include <algorithm>
#include <cmath>

double CardMeasures::width(WidgetSize size, double side)
{
    switch (size.value()) {
    case WidgetSize::small:
        return side;
    case WidgetSize::medium:
        return std::max(150.0, 2.5 * side);
    case WidgetSize::large:
        return std::max(245.0, 3.9 * side);
    }
    return side;
}

double CardMeasures::padding(WidgetSize size, double side)
{
    return std::round((size == WidgetSize::small ? 0.13 : 0.15) * side);
}

double CardMeasures::cornerRadius(double appearanceRadius, double side)
{
    return std::min(std::max(appearanceRadius - 7, 9.0), 0.3 * side);
}

WidgetSize CardMeasures::layoutSize(WidgetSize size, bool vertical)
{
    return vertical ? WidgetSize(WidgetSize::small) : size;
}

bool CardMeasures::fits(WidgetSize size, double side, const QList<double>& sizes, double extra)
{
    double lines = extra;
    for (const double text : sizes)
        lines += CardType::lineHeight(std::max(text, CardType::floor));
    return lines <= side - 2 * padding(size, side);
}

/*
 * Derives the other badge sizes from `height()`, so changing it scales them all.
 */
#include "Pelorin/UI/Dock/BadgeGeometry.h"

#include <algorithm>

double BadgeGeometry::height(double iconSize)
{
    return std::max(iconSize * 0.36, minimumHeight);
}

double BadgeGeometry::fontSize(double iconSize)
{
    return 0.62 * height(iconSize);
}

double BadgeGeometry::sidePadding(double iconSize)
{
    return 0.28 * height(iconSize);
}

double BadgeGeometry::width(double iconSize, double textWidth)
{
    // For an icon of 50, h is 18: a text 6 wide needs 16.08, so 18 wins.
    return std::max(height(iconSize), textWidth + 2 * sidePadding(iconSize));
}

QPointF BadgeGeometry::offset(double iconSize)
{
    const double h = height(iconSize);
    return QPointF(0.3 * h, -0.2 * h);
}

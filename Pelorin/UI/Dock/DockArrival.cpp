/*
 * Stateless arithmetic for the motion of dock items: each function turns its arguments into a
 * delay in seconds, a distance scaled by the icon size, a point or a key.
 */
#include "Pelorin/UI/Dock/DockArrival.h"

#include <algorithm>

double DockArrival::arrivalDelay(int index, bool reduceMotion)
{
    if (reduceMotion)
        return 0;
    // Index 3 gives 3 × 0.018 = 0.054 s; index 12 is clamped to 10 and gives 0.18 s; a negative
    // index gives 0.
    return std::clamp(index, 0, staggeredItems) * stagger;
}

double DockArrival::departureDelay(Item item, int index)
{
    if (item == Item::widget)
        return 0;
    return std::clamp(index, 0, 6) * 0.005;
}

double DockArrival::travel(Item item, double iconSize)
{
    return (item == Item::app ? 0.55 : 0.4) * iconSize;
}

double DockArrival::departureOffset(Item item, double iconSize)
{
    return (item == Item::app ? 0.45 : 0.25) * iconSize;
}

QPointF DockArrival::towardEdge(const QString& position, double distance)
{
    if (position == QLatin1String("left"))
        return {-distance, 0};
    if (position == QLatin1String("right"))
        return {distance, 0};
    // Any other position counts as the bottom edge.
    return {0, distance};
}

QPointF DockArrival::anchor(const QString& position)
{
    if (position == QLatin1String("left"))
        return {0, 0.5};
    if (position == QLatin1String("right"))
        return {1, 0.5};
    return {0.5, 1};
}

QString DockArrival::identity(const QString& modeID, const QString& key)
{
    return modeID + QLatin1Char('/') + key;
}

/*
 * Sizes, moves and fades the ripple's band: along a bar of 200 it is 140 long, running from -140
 * to 200.
 */
#include "Pelorin/UI/Dock/DockSectionStyle.h"

#include <algorithm>

double DockSectionStyle::rippleBand(double length)
{
    return std::max(0.3 * length, 140.0);
}

double DockSectionStyle::rippleOffset(double length, double p)
{
    const double band = rippleBand(length);
    return (length + band) * p - band;
}

double DockSectionStyle::rippleOpacity(double p)
{
    return p < 1 ? 1 - 0.5 * p : 0;
}

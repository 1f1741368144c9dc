/*
 * Works out a ring's arc, a percentage text and a fill width from a progress fraction, without any
 * state.
 */
#include "Pelorin/UI/Widgets/Kit/Gauges.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double minimumFill = 4;

} // namespace

double Gauges::ringTrim(double progress)
{
    // min and max below would hand NaN through unchanged.
    if (std::isnan(progress))
        return 1;
    return std::max(std::min(progress, 1.0), 0.001);
}

QString Gauges::percent(double progress)
{
    const double hundredfold = progress * 100;
    // The bound lies just under the qint64 limit of about 9.22e18, so the cast below cannot
    // overflow.
    if (!std::isfinite(hundredfold) || std::fabs(hundredfold) >= 9.2e18)
        return QStringLiteral("—");
    // 0.29 × 100 is 28.999…96 in binary: a hair's breadth more keeps it from showing 28%.
    const double nudged = hundredfold + std::copysign(1e-9, hundredfold);
    return QStringLiteral("%1%").arg(static_cast<qint64>(std::trunc(nudged)));
}

double Gauges::lineFill(double progress, double barWidth)
{
    if (!std::isfinite(progress) || !std::isfinite(barWidth))
        return minimumFill;
    // On a bar 200 wide, 0.01 gives 2, which is raised to 4.
    return std::max(barWidth * progress, minimumFill);
}

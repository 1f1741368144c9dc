#include "Pelorin/Core/ReferenceDate.h"

#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double referenceDate = 978307200;
// About 100,000 years either way: far inside what a QDateTime holds.
constexpr double farthest = 3.2e12;

} // namespace

double ReferenceDate::seconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - referenceDate;
}

std::optional<QDateTime> ReferenceDate::date(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > farthest)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + referenceDate) * 1000)))
        .toLocalTime();
}

#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"

#include <cmath>
#include <cstdint>

namespace {

// The whole units in `value`, truncated toward zero; 0 for what is not a number or would not
// fit (no caller gives such a span).
qint64 whole(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

QString TimeFormats::duration(double seconds)
{
    const qint64 minutes = whole(seconds / 60);
    if (minutes < 60)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

QString TimeFormats::age(const QDateTime& date, const QDateTime& now)
{
    if (!date.isValid() || !now.isValid())
        return QStringLiteral("now");
    const double interval = double(date.msecsTo(now)) / 1000;
    if (interval < 60)
        return QStringLiteral("now");
    if (interval < 3600)
        return QStringLiteral("%1m").arg(whole(interval / 60));
    if (interval < 86400)
        return QStringLiteral("%1h").arg(whole(interval / 3600));
    return QStringLiteral("%1d").arg(whole(interval / 86400));
}

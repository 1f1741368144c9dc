#include "Pelorin/Core/Widgets/RevenueFeed.h"

#include <limits>

namespace {

// Sums of real takings never leave 64 bits; should an answer claim otherwise, the sum stops at
// the end of the range instead of wrapping.
qint64 sum(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

void RevenueFeed::Result::add(const QString& currency, qint64 amount, const QDateTime& at,
                              const QTimeZone& zone)
{
    const QString key = currency.toLower();
    totals[key] = sum(totals.value(key), amount);
    QList<qint64>& byHour = hourly[key];
    if (byHour.size() != hours)
        byHour = QList<qint64>(hours, 0);
    const int hour = qBound(0, at.toTimeZone(zone).time().hour(), hours - 1);
    byHour[hour] = sum(byHour[hour], amount);
}

void RevenueFeed::Result::addSale(Sale sale, const QTimeZone& zone)
{
    sale.currency = sale.currency.toLower();
    add(sale.currency, sale.amount, sale.at, zone);
    ++sales;
    recent.append(std::move(sale));
}

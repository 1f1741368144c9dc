/*
 * Converts amounts between minor units, major units and display text, all from the number of
 * decimal places that `decimalPlaces` finds for a currency code. `majorText` works on digits alone
 * and stays exact, and `formatMoney` builds on it; `majorUnits` and `minorUnits` go through
 * floating point. Nothing is kept but the two fixed code sets.
 */
#include "Pelorin/Core/Widgets/Money.h"

#include "Pelorin/Platform/CurrencyFormat.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

const QSet<QString>& zeroPlaces()
{
    // Codes must be entered in lower case, because `decimalPlaces` lowers its argument before
    // looking it up.
    static const QSet<QString> codes{
        QStringLiteral("bif"), QStringLiteral("clp"), QStringLiteral("djf"), QStringLiteral("gnf"),
        QStringLiteral("jpy"), QStringLiteral("kmf"), QStringLiteral("krw"), QStringLiteral("mga"),
        QStringLiteral("pyg"), QStringLiteral("rwf"), QStringLiteral("ugx"), QStringLiteral("vnd"),
        QStringLiteral("vuv"), QStringLiteral("xaf"), QStringLiteral("xof"), QStringLiteral("xpf")};
    return codes;
}

const QSet<QString>& threePlaces()
{
    static const QSet<QString> codes{QStringLiteral("bhd"), QStringLiteral("jod"),
                                     QStringLiteral("kwd"), QStringLiteral("omr"),
                                     QStringLiteral("tnd")};
    return codes;
}

} // namespace

int Money::decimalPlaces(const QString& currency)
{
    const QString code = currency.toLower();
    if (zeroPlaces().contains(code))
        return 0;
    if (threePlaces().contains(code))
        return 3;
    return 2;
}

qint64 Money::minorPerMajor(const QString& currency)
{
    switch (decimalPlaces(currency)) {
    case 0:
        return 1;
    case 3:
        return 1000;
    default:
        return 100;
    }
}

QString Money::majorText(qint64 amount, const QString& currency)
{
    // Digits of the magnitude, worked out unsigned so that the lowest amount has one too.
    const quint64 magnitude = amount < 0 ? 0 - quint64(amount) : quint64(amount);
    QString digits = QString::number(magnitude);
    const int places = decimalPlaces(currency);
    if (places > 0) {
        // Pads with zeros until one digit stands before the point: 5 cents is "5", then "005",
        // then "0.05".
        if (digits.size() <= places)
            digits = QString(places + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - places, u'.');
    }
    // The sign goes on last, so that the padding and the point's position count digits alone.
    return amount < 0 ? u'-' + digits : digits;
}

double Money::majorUnits(qint64 amount, const QString& currency)
{
    // A double holds whole numbers exactly up to 2^53; larger amounts may lose their last units
    // here.
    return double(amount) / double(minorPerMajor(currency));
}

qint64 Money::minorUnits(double major, const QString& currency)
{
    const double minor = major * double(minorPerMajor(currency));
    // NaN would pass both range checks below, as its comparisons are false, and reach the cast,
    // which is undefined for it.
    if (!std::isfinite(minor))
        return 0;
    const double rounded = std::round(minor);
    // 2^63 is exactly representable; anything at or beyond it doesn't fit.
    constexpr double limit = 9223372036854775808.0;
    // The two checks differ because -2^63 itself fits in 64 bits while 2^63 doesn't.
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString Money::formatMoney(qint64 amount, const QString& currency, bool compact,
                           const QLocale& locale)
{
    return CurrencyFormat::format(majorText(amount, currency), currency.toUpper(), compact, locale);
}

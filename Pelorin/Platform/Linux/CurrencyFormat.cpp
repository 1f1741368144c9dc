/*
 * Writes a decimal string as an amount of money by building an ICU number skeleton for IcuText,
 * and falls back to the digits as given when that yields nothing.
 */
#include "Pelorin/Platform/CurrencyFormat.h"

#include "Pelorin/Platform/Linux/IcuText.h"

bool CurrencyFormat::isIsoCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

QString CurrencyFormat::format(const QString& decimal, const QString& isoCode, bool compact,
                               const QLocale& locale)
{
    // A code that can't name a currency is shown after the plain number, as ICU shows unknown ones.
    const QString code = isIsoCode(isoCode) ? isoCode : QString();
    QString skeleton = code.isEmpty() ? QString() : QStringLiteral("currency/") + code;
    // For "USD" this gives "currency/USD compact-short @##", with at most three significant
    // digits.
    if (compact)
        skeleton += QStringLiteral(" compact-short @##");
    const std::optional<QString> formatted = IcuText::number(decimal.toLatin1(), skeleton, locale);
    if (!formatted)
        return code.isEmpty() ? decimal : code + u' ' + decimal;
    QString text = *formatted;
    // A malformed code such as "usd" goes in front of the plain number.
    if (code.isEmpty() && !isoCode.isEmpty())
        text = isoCode + u' ' + text;
    return text;
}

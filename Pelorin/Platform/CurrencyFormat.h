#pragma once

#include <QLocale>
#include <QString>

// The platform's locale-aware money text: the locale's symbol or code for an ISO 4217 currency,
// its separators and its usual number of fraction digits for that currency.
class CurrencyFormat {
public:
    // `decimal` is an exact decimal number ("-123.45", "12345"); `isoCode` the upper-case code.
    // `compact`: the locale's short form with an abbreviated magnitude ("$4.57K") and 1 to 3
    // significant digits. A code the locale doesn't know is shown as the code itself.
    static QString format(const QString& decimal, const QString& isoCode, bool compact,
                          const QLocale& locale);
    // Whether `code` may name a currency: three capital letters, all that may go into a number
    // pattern.
    static bool isIsoCode(const QString& code);
};

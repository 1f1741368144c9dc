#pragma once

#include <QLocale>
#include <QString>

// Amounts of money as the payment services give them: signed 64-bit integers in the currency's
// minor unit (cents for dollars, whole yen, thousandths of a dinar), the currency named by its
// ISO 4217 code in any letter case. The size of the minor unit follows from the code alone.
class Money {
public:
    // 0, 2 or 3: the decimal places of the currency's minor unit; 2 for any code not known to
    // have another (an empty one too).
    static int decimalPlaces(const QString& currency);
    // How many minor units make one major unit: 1, 100 or 1000.
    static qint64 minorPerMajor(const QString& currency);

    // The amount in major units as an exact decimal text ("123.45", "-5.00", "12345").
    static QString majorText(qint64 amount, const QString& currency);
    // The amount in major units as a floating-point number, for arithmetic with exchange rates.
    static double majorUnits(qint64 amount, const QString& currency);
    // A major amount back in whole minor units, halves rounded away from zero. A value that is
    // not finite gives 0; one beyond the 64-bit range stops at its end.
    static qint64 minorUnits(double major, const QString& currency);

    // The money text in `locale`: the currency's symbol or code, the locale's separators and the
    // currency's own digits; `compact` gives the short form with at most three significant digits.
    static QString formatMoney(qint64 amount, const QString& currency, bool compact,
                               const QLocale& locale = QLocale());
};

#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Numbers written from a number skeleton ("currency/USD .00", "percent scale/100 .00",
// "compact-short @###") in the locale's symbols, separators and short forms. The skeleton is
// the caller's own text: nothing read from outside goes into it unchecked.
class NumberSkeleton {
public:
    // None when the platform can't read the skeleton or the value doesn't format.
    static std::optional<QString> format(double value, const QString& skeleton,
                                         const QLocale& locale);
};

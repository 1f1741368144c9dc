#pragma once

#include <QDateTime>

#include <optional>

// Dates as the user defaults and Pelorin's own files keep them: seconds (with fractions) since
// 2001-01-01 00:00:00 UTC.
class ReferenceDate {
public:
    static double seconds(const QDateTime& date);
    // The local date and time of a stored number; none for a number that is not finite or lies
    // beyond the dates a QDateTime can hold.
    static std::optional<QDateTime> date(double seconds);
};

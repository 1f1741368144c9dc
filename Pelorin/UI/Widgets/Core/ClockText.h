#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// The digital time of a date in a time zone, as the clock card and its popover write it: "9:05"
// with "AM" or "PM" where the locale keeps a 12-hour clock, "09:05" and no period elsewhere.
struct ClockText {
    QString time;
    std::optional<QString> period;

    static ClockText make(const QDateTime& date, const QTimeZone& zone,
                          const QLocale& locale = QLocale());
    // The time and the period joined by one blank.
    QString joined() const;
    // Whether the locale writes times on a 12-hour clock.
    static bool twelveHours(const QLocale& locale);

    bool operator==(const ClockText&) const = default;
};

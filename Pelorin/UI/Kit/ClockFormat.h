#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// A time of day as the locale writes it in short, hours and minutes only: some locales' short
// style (the C locale's among them) carries the seconds too.
class ClockFormat {
public:
    static QString hoursAndMinutes(const QTime& time, const QLocale& locale = QLocale());
};

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates written from a skeleton: the fields wanted ("MMMd" for month and day, "j" for the hour
// alone), laid out in the order, punctuation and hour cycle of the locale.
class SkeletonFormat {
public:
    // `date` in `zone`, with the fields of `skeleton` as `locale` writes them; empty for an
    // invalid date or a skeleton the platform cannot read.
    static QString format(const QDateTime& date, const QString& skeleton, const QLocale& locale,
                          const QTimeZone& zone);
};

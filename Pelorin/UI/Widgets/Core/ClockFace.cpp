/*
 * Computes what a clock card shows for a given moment: time and date texts, hand angles, the sun's
 * place on its arc and the rows of other places. The functions hold no state; the shorter
 * overloads fill in the system time zone, the default locale or the local time of day and pass on
 * to the fuller ones. Date texts are made by editing the locale's own long format, so the order of
 * day and month stays the locale's.
 */
#include "Pelorin/UI/Widgets/Core/ClockFace.h"

#include "Pelorin/UI/Widgets/Core/ClockPlaces.h"
#include "Pelorin/UI/Widgets/Core/ClockText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The locale's long date without its year, its month written as `month` ("MMM" or "MMMM").
QString dateWithoutYear(const QDate& date, const QLocale& locale, const QString& month)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The year with what joins it to the rest ("d MMMM yyyy", "MMMM d, yyyy", "yyyy年M月d日").
    static const QRegularExpression year(QStringLiteral("[\\s,./-]*y+[\\s,./-]*\u5e74?|\u5e74"));
    const QRegularExpressionMatch match = year.match(format);
    if (match.hasMatch()) {
        // A year at either end goes with its separators: "MMMM d, yyyy" leaves "MMMM d". One in
        // the middle leaves a space, so that its neighbours do not run together.
        const bool between = match.capturedStart() > 0 && match.capturedEnd() < format.size();
        format.replace(match.capturedStart(), match.capturedLength(),
                       between ? QStringLiteral(" ") : QString());
    }
    // Only months written as words are replaced; the single M of "yyyy年M月d日" stays a number.
    static const QRegularExpression months(QStringLiteral("M{3,4}"));
    format.replace(months, month);
    return locale.toString(date, format.trimmed());
}

} // namespace

QString ClockFace::time(const QDateTime& now)
{
    return ClockText::make(now, QTimeZone::systemTimeZone()).time;
}

QString ClockFace::period(const QDateTime& now)
{
    // Empty when ClockText gives no period.
    return ClockText::make(now, QTimeZone::systemTimeZone()).period.value_or(QString());
}

QString ClockFace::eyebrowDate(const QDateTime& now)
{
    return eyebrowDate(now, QLocale());
}

QString ClockFace::eyebrowDate(const QDateTime& now, const QLocale& locale)
{
    // Converted to local time before the date is taken, since near midnight the day can differ
    // between zones.
    return dateWithoutYear(now.toLocalTime().date(), locale, QStringLiteral("MMM"));
}

QString ClockFace::titleDate(const QDateTime& now)
{
    return titleDate(now, QLocale());
}

QString ClockFace::titleDate(const QDateTime& now, const QLocale& locale)
{
    return dateWithoutYear(now.toLocalTime().date(), locale, QStringLiteral("MMMM"));
}

QString ClockFace::help(const QDateTime& now)
{
    return QLocale().toString(now.toLocalTime().date(), QLocale::LongFormat);
}

QString ClockFace::longTime(const QDateTime& now)
{
    return longTime(now, QLocale());
}

QString ClockFace::longTime(const QDateTime& now, const QLocale& locale)
{
    // The locale's short time with the seconds after the minutes.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        // "h:mm AP" becomes "h:mm:ss AP". A format without "mm" is used as it is, and one that
        // already has seconds never gets here.
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QStringLiteral(":ss"));
    }
    return locale.toString(now.toLocalTime().time(), format);
}

QVariantMap ClockFace::hands(const QDateTime& now)
{
    return hands(now.toLocalTime().time());
}

QVariantMap ClockFace::hands(const QTime& time)
{
    // Seconds since midnight, from which the hands get degrees: 43,200 / 120, 3,600 / 10 and 6 ×
    // 60 each make a full turn of 360. The angles are not wrapped: 15:00 gives 54,000 seconds and
    // an hour angle of 450, which points where 90 does. They grow all day and fall back to 0 at
    // midnight.
    const double seconds = time.hour() * 3600 + time.minute() * 60 + time.second();
    return {{QStringLiteral("hour"), seconds / 120},
            {QStringLiteral("minute"), seconds / 10},
            {QStringLiteral("second"), 6 * seconds}};
}

QVariantMap ClockFace::dayArc(const QDateTime& now)
{
    return dayArc(now.toLocalTime().time());
}

QVariantMap ClockFace::dayArc(const QTime& time)
{
    const double hours = time.hour() + time.minute() / 60.0;
    // Both ends belong to the day: 6:30 gives progress 0 and 18:30 gives 1, while noon gives 5.5 /
    // 12, about 0.46. Seconds are ignored, and at night the progress is 0.
    const bool day = hours >= 6.5 && hours <= 18.5;
    return {{QStringLiteral("day"), day},
            {QStringLiteral("progress"), day ? (hours - 6.5) / 12 : 0.0}};
}

QPointF ClockFace::sun(double width, double height, double progress)
{
    const double centre = width / 2;
    const double baseline = height - 1;
    // The smaller of the height and half the width keeps the arc inside the item, less a margin of
    // 3.
    const double radius = std::min(height, width / 2) - 3;
    // Progress 0 is the left end, 0.5 the top and 1 the right end; the sine is subtracted because
    // y grows downwards. At 100 by 40 the radius is 37, so the sun goes from (13, 39) over (50, 2)
    // to (87, 39).
    const double angle = (1 - progress) * std::numbers::pi;
    return {centre + radius * std::cos(angle), baseline - radius * std::sin(angle)};
}

QVariantList ClockFace::placeTimes(const QDateTime& now, int count)
{
    QVariantList rows = worldClock(now, QTimeZone::systemTimeZone(), QLocale());
    // A negative length would make mid() return all rows, so a negative count is raised to 0 and
    // gives none.
    return rows.mid(0, std::max(0, count));
}

QVariantList ClockFace::worldClock(const QDateTime& now)
{
    return worldClock(now, QTimeZone::systemTimeZone(), QLocale());
}

QVariantList ClockFace::worldClock(const QDateTime& now, const QTimeZone& local,
                                   const QLocale& locale)
{
    QVariantList rows;
    for (const ClockPlaces::Place& place : ClockPlaces::nearby(now, local)) {
        // The offset and the time are both worked out from this one zone and the same moment, so
        // they agree within a row.
        const QTimeZone zone = ClockPlaces::zone(place, local);
        rows.append(QVariantMap{
            {QStringLiteral("name"), place.name},
            {QStringLiteral("zone"), QString::fromLatin1(place.zone)},
            {QStringLiteral("offset"), ClockPlaces::offsetText(zone, now, local)},
            {QStringLiteral("time"), ClockText::make(now, zone, locale).joined()}});
    }
    return rows;
}

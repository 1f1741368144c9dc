/*
 * Turns a moment into clock digits and an optional period, the locale's short time format deciding
 * between 12 and 24 hours.
 */
#include "Pelorin/UI/Widgets/Core/ClockText.h"

ClockText ClockText::make(const QDateTime& date, const QTimeZone& zone, const QLocale& locale)
{
    // An invalid zone falls back to the system's local time.
    const QTime time = (zone.isValid() ? date.toTimeZone(zone) : date.toLocalTime()).time();
    const int hour = time.hour();
    const int minute = time.minute();
    if (twelveHours(locale)) {
        // Hours 0 and 12 both read 12: 00:05 gives "12:05" with "AM", 13:05 gives "1:05" with
        // "PM".
        const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
        return {QStringLiteral("%1:%2").arg(hour12).arg(minute, 2, 10, QLatin1Char('0')),
                hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")};
    }
    return {QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10,
                                                                             QLatin1Char('0')),
            std::nullopt};
}

QString ClockText::joined() const
{
    return period ? time + QLatin1Char(' ') + *period : time;
}

bool ClockText::twelveHours(const QLocale& locale)
{
    // Qt marks the period with "AP" or "ap" in a format: "h:mm AP" matches, "HH:mm" doesn't.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

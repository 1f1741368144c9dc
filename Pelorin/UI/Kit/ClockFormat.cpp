/*
 * Cuts the seconds and their separator out of the locale's short pattern, so `HH:mm:ss` formats as
 * `HH:mm`.
 */
#include "Pelorin/UI/Kit/ClockFormat.h"

#include <QRegularExpression>

QString ClockFormat::hoursAndMinutes(const QTime& time, const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    return locale.toString(time, locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

/*
 * Formats the time left until a deadline, using integer arithmetic throughout.
 */
#include "Pelorin/Core/CountdownText.h"

QString countdownText(const QDateTime& until, const QDateTime& now)
{
    const qint64 msecs = now.msecsTo(until);
    // Adding 999 rounds up: 1 ms shows 0:01, 59,001 ms shows 1:00, and exactly 1000 ms stays 0:01.
    const qint64 seconds = msecs > 0 ? (msecs + 999) / 1000 : 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

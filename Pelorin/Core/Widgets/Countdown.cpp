#include "Pelorin/Core/Widgets/Countdown.h"

#include "Pelorin/Core/ReferenceDate.h"
#include "Pelorin/Platform/Defaults.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QString titleKey = QStringLiteral("countdownTitle");
const QString dateKey = QStringLiteral("countdownDate");

// `date` seen in the zone of `like`.
QDateTime inZoneOf(const QDateTime& date, const QDateTime& like)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return date.toTimeZone(like.timeZone());
    case Qt::UTC:
        return date.toUTC();
    case Qt::OffsetFromUTC:
        return date.toOffsetFromUtc(like.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return date.toLocalTime();
}

} // namespace

Countdown::Countdown(Defaults& defaults, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_title(defaults.stringValue(titleKey).value_or(QString()))
{
    const std::optional<double> stored = defaults.numberValue(dateKey);
    // Written back as read: a stored value that is not a date goes.
    setDate(stored ? ReferenceDate::date(*stored) : std::nullopt);
}

Countdown::~Countdown() = default;

void Countdown::setTitle(const QString& title)
{
    m_defaults.setString(titleKey, title);
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void Countdown::setDate(const std::optional<QDateTime>& date)
{
    const std::optional<QDateTime> valid = date && date->isValid() ? date : std::nullopt;
    if (valid)
        m_defaults.setNumber(dateKey, ReferenceDate::seconds(*valid));
    else
        m_defaults.remove(dateKey);
    if (valid == m_date)
        return;
    m_date = valid;
    Q_EMIT dateChanged();
}

std::optional<qint64> Countdown::daysLeft(const QDateTime& at) const
{
    if (!m_date)
        return std::nullopt;
    return at.date().daysTo(inZoneOf(*m_date, at).date());
}

QDateTime Countdown::startOfDay(QDate day, const QDateTime& like)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return day.startOfDay(like.timeZone());
    case Qt::UTC:
        return day.startOfDay(Qt::UTC);
    case Qt::OffsetFromUTC:
        return day.startOfDay(Qt::OffsetFromUTC, like.offsetFromUtc());
    case Qt::LocalTime:
        break;
    }
    return day.startOfDay(Qt::LocalTime);
}

double Countdown::progress(Unit unit, const QDateTime& at, const QLocale& locale)
{
    const QDate day = at.date();
    QDate first;
    QDate next;
    switch (unit) {
    case Unit::day:
        first = day;
        next = day.addDays(1);
        break;
    case Unit::weekOfYear: {
        const int back = (day.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
        first = day.addDays(-back);
        next = first.addDays(7);
        break;
    }
    case Unit::month:
        first = QDate(day.year(), day.month(), 1);
        next = first.addMonths(1);
        break;
    case Unit::year:
        first = QDate(day.year(), 1, 1);
        next = first.addYears(1);
        break;
    }
    const QDateTime start = startOfDay(first, at);
    const QDateTime end = startOfDay(next, at);
    if (!start.isValid() || !end.isValid())
        return 0;
    const double length = double(start.msecsTo(end));
    if (!(length > 0))
        return 0;
    const double fraction = double(start.msecsTo(at)) / length;
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

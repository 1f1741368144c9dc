/*
 * Turns a countdown's date and title, together with a moment, into the figures and texts its views
 * bind to. The getters keep no results: each works from m_countdown and now() when read, so one
 * changed() signal is enough to make every binding read again. Without a date, days() gives an
 * invalid QVariant, and the figures and labels fall back to the share of the day gone. Edits go
 * straight to the Countdown, whose title and date signals are passed on as changed().
 */
#include "Pelorin/UI/Widgets/Everyday/CountdownFace.h"

#include "Pelorin/Core/Widgets/Countdown.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>

#include <cmath>
#include <limits>

using Unit = Countdown::Unit;

CountdownFace::CountdownFace(QObject* parent) : QObject(parent) {}

CountdownFace::~CountdownFace() = default;

QObject* CountdownFace::countdownObject() const
{
    return m_countdown;
}

void CountdownFace::setCountdown(QObject* countdown)
{
    // An object of another type casts to null and so counts as no countdown.
    Countdown* typed = qobject_cast<Countdown*>(countdown);
    if (typed == m_countdown)
        return;
    // The old connections go before the pointer is replaced; otherwise a former countdown would
    // still set off changed() here.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_countdown = typed;
    if (typed) {
        m_watches.append(connect(typed, &Countdown::titleChanged, this, &CountdownFace::changed));
        m_watches.append(connect(typed, &Countdown::dateChanged, this, &CountdownFace::changed));
    }
    Q_EMIT countdownChanged();
    Q_EMIT changed();
}

QDateTime CountdownFace::now() const
{
    // Until a valid moment is set, the clock is read on each call, so two getters may then see
    // slightly different times.
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void CountdownFace::setNow(const QDateTime& now)
{
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT changed();
}

bool CountdownFace::hasDate() const
{
    return m_countdown && m_countdown->hasDate();
}

QVariant CountdownFace::days() const
{
    if (!m_countdown)
        return {};
    const std::optional<qint64> days = m_countdown->daysLeft(now());
    // An absent number becomes an invalid QVariant, while 0 stays valid and means the day itself.
    // Callers therefore test isValid() before they look at the number.
    return days ? QVariant(qlonglong(*days)) : QVariant();
}

double CountdownFace::dayProgress() const
{
    return Countdown::progress(Unit::day, now());
}

int CountdownFace::percent(double fraction)
{
    // Truncating keeps 0.999 at 99, so 100 appears only once the share is complete. NaN and
    // infinity give 0, and the clamp is needed because converting a double outside the range of
    // int is undefined.
    const double value = std::trunc(100 * fraction);
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(value, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

int CountdownFace::dayPercent() const
{
    return percent(dayProgress());
}

double CountdownFace::weekProgress() const
{
    return Countdown::progress(Unit::weekOfYear, now());
}

double CountdownFace::yearProgress() const
{
    return Countdown::progress(Unit::year, now());
}

QString CountdownFace::name() const
{
    const QString title = m_countdown ? m_countdown->title() : QString();
    return title.isEmpty() ? QStringLiteral("Countdown") : title;
}

QString CountdownFace::help() const
{
    if (!hasDate())
        return QStringLiteral("How much of the day is gone. Click to count down to a date");
    // The day is taken in local time, since the same instant can fall on a neighbouring date in
    // another zone.
    return name() + QStringLiteral(": ")
        + QLocale().toString(m_countdown->date()->toLocalTime().date(), QLocale::LongFormat);
}

QString CountdownFace::smallFigure() const
{
    const QVariant n = days();
    if (!n.isValid())
        return QString::number(dayPercent());
    const qint64 value = n.toLongLong();
    // The sign is dropped because smallLabel() carries it: -3 shows "3" over "AGO".
    return value == 0 ? QString() : QString::number(std::abs(value));
}

QString CountdownFace::smallLabel() const
{
    const QVariant n = days();
    if (!n.isValid())
        return QStringLiteral("DAY");
    const qint64 value = n.toLongLong();
    if (value == 0)
        return QStringLiteral("TODAY");
    // Tested before the singular, so -1 reads "AGO" just as -3 does; 1 gives "DAY" and 2 gives
    // "DAYS".
    if (value < 0)
        return QStringLiteral("AGO");
    return value == 1 ? QStringLiteral("DAY") : QStringLiteral("DAYS");
}

QString CountdownFace::eyebrow() const
{
    return hasDate() ? name() : QStringLiteral("Today");
}

QString CountdownFace::figure() const
{
    const QVariant n = days();
    if (!n.isValid())
        return QString::number(dayPercent()) + QLatin1Char('%');
    const qint64 value = n.toLongLong();
    return value == 0 ? QStringLiteral("Today") : QString::number(std::abs(value));
}

QString CountdownFace::caption() const
{
    const QVariant n = days();
    if (!n.isValid())
        return QStringLiteral("of today");
    const qint64 value = n.toLongLong();
    if (value == 0)
        return {};
    // The singular follows the distance, not the sign: -1 gives "day ago", 1 "day to go" and -2
    // "days ago".
    const QString unit = std::abs(value) == 1 ? QStringLiteral("day") : QStringLiteral("days");
    return unit + (value > 0 ? QStringLiteral(" to go") : QStringLiteral(" ago"));
}

QString CountdownFace::tileMonth() const
{
    if (!hasDate())
        return {};
    const QDate day = m_countdown->date()->toLocalTime().date();
    return QLocale().monthName(day.month(), QLocale::ShortFormat).toUpper();
}

QString CountdownFace::tileDay() const
{
    if (!hasDate())
        return {};
    return QString::number(m_countdown->date()->toLocalTime().date().day());
}

QString CountdownFace::daySymbol() const
{
    const double p = dayProgress();
    // The moon covers the first and last quarter, before 06:00 and after 18:00 on a 24-hour day;
    // exactly 0.25 or 0.75 still shows the sun.
    return p < 0.25 || p > 0.75 ? QStringLiteral("moon.fill") : QStringLiteral("sun.max.fill");
}

QVariantList CountdownFace::rows() const
{
    // One moment serves all four rows, so they can't fall on different sides of midnight when the
    // clock is read live.
    const QDateTime at = now();
    const auto row = [&at](const QString& label, Unit unit) {
        const double progress = Countdown::progress(unit, at);
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("progress"), progress},
                           {QStringLiteral("percent"), QString::number(percent(progress)) + '%'}};
    };
    return {row(QStringLiteral("Today"), Unit::day), row(QStringLiteral("This week"), Unit::weekOfYear),
            row(QStringLiteral("This month"), Unit::month), row(QStringLiteral("This year"), Unit::year)};
}

QDate CountdownFace::shownDay() const
{
    return hasDate() ? m_countdown->date()->toLocalTime().date() : now().date();
}

void CountdownFace::chooseDay(const QDate& day)
{
    // An impossible date, such as 31 February from the picker's three numbers, is ignored and the
    // old target stays. startOfDay() gives the first local moment of the day, which isn't 00:00
    // where a clock change skips midnight.
    if (m_countdown && day.isValid())
        m_countdown->setDate(day.startOfDay());
}

void CountdownFace::setTitle(const QString& title)
{
    if (m_countdown)
        m_countdown->setTitle(title);
}

void CountdownFace::clear()
{
    if (!m_countdown)
        return;
    m_countdown->setDate(std::nullopt);
    m_countdown->setTitle(QString());
}

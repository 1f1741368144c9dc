/*
 * Derives the calendar card's texts, strip and popover rows from a calendar feed and one moment.
 * Nothing derived is stored: a change of the feed's access or events, or a new moment, emits
 * changed, and the getters compute their values again. The static helpers take the moment as an
 * argument, and the getters pass them now(), which follows the system clock until a moment has
 * been set. Asking for access, refreshing and joining a call are passed on to the feed or to the
 * place's platform.
 */
#include "Pelorin/UI/Widgets/Core/CalendarFace.h"

#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/UrlOpener.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Kit/ClockFormat.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// An event without a colour gives an invalid QVariant, which QML sees as undefined.
QVariant colorOf(const CalendarFeed::Event& event)
{
    return event.calendarColor ? QVariant(*event.calendarColor) : QVariant();
}

QString shortTime(const QDateTime& date)
{
    return ClockFormat::hoursAndMinutes(date.toLocalTime().time());
}

} // namespace

CalendarFace::CalendarFace(QObject* parent) : QObject(parent) {}

CalendarFace::~CalendarFace() = default;

QObject* CalendarFace::calendarObject() const
{
    return m_calendar;
}

void CalendarFace::setCalendar(QObject* calendar)
{
    // An object of another type casts to null and is treated like having no calendar.
    CalendarFeed* typed = qobject_cast<CalendarFeed*>(calendar);
    if (typed == m_calendar)
        return;
    // The old feed may live on, so its connections are dropped before it is replaced; otherwise it
    // would go on emitting changes here.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_calendar = typed;
    if (typed) {
        m_watches.append(connect(typed, &CalendarFeed::accessChanged, this, &CalendarFace::changed));
        m_watches.append(connect(typed, &CalendarFeed::upcomingChanged, this, &CalendarFace::changed));
    }
    Q_EMIT calendarChanged();
    // The other properties notify through changed, so calendarChanged alone would leave them
    // stale.
    Q_EMIT changed();
}

QDateTime CalendarFace::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void CalendarFace::setNow(const QDateTime& now)
{
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT changed();
}

QString CalendarFace::access() const
{
    // Without a calendar the state reads as not asked, so the set-up face offers to connect one.
    switch (m_calendar ? m_calendar->access() : CalendarFeed::Access::notAsked) {
    case CalendarFeed::Access::granted:
        return QStringLiteral("granted");
    case CalendarFeed::Access::denied:
        return QStringLiteral("denied");
    case CalendarFeed::Access::notAsked:
        break;
    }
    return QStringLiteral("notAsked");
}

QString CalendarFace::setupAction() const
{
    const QString state = access();
    if (state == QLatin1String("notAsked"))
        return QStringLiteral("Connect your calendar");
    if (state == QLatin1String("denied"))
        return QStringLiteral("No calendar service");
    return QString();
}

QString CalendarFace::weekdayShort() const
{
    const QDate day = now().toLocalTime().date();
    return QLocale().dayName(day.dayOfWeek(), QLocale::ShortFormat).toUpper();
}

QString CalendarFace::dayOfMonth() const
{
    return QString::number(now().toLocalTime().date().day());
}

QString CalendarFace::weekday() const
{
    return QLocale().dayName(now().toLocalTime().date().dayOfWeek(), QLocale::LongFormat);
}

bool CalendarFace::hasNext() const
{
    return m_calendar && m_calendar->next(now()).has_value();
}

QString CalendarFace::help() const
{
    const std::optional<CalendarFeed::Event> next = m_calendar ? m_calendar->next(now()) : std::nullopt;
    return next ? next->title : QStringLiteral("Next event");
}

QString CalendarFace::joinLink() const
{
    // The access test is made here because the static overload knows only the event and the
    // moment.
    if (!m_calendar || m_calendar->access() != CalendarFeed::Access::granted)
        return QString();
    const std::optional<QUrl> link = joinLink(m_calendar->next(now()), now());
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

std::optional<QUrl> CalendarFace::joinLink(const std::optional<CalendarFeed::Event>& next,
                                           const QDateTime& now)
{
    if (!next || !next->joinURL)
        return std::nullopt;
    // The limit itself is excluded: 600,000 ms before the start there is no link yet, one
    // millisecond later there is. For an event that has begun the distance is zero or negative, so
    // its link stays on offer.
    if (now.msecsTo(next->start) >= joinAheadSeconds * 1000)
        return std::nullopt;
    return next->joinURL;
}

QString CalendarFace::whenText(const CalendarFeed::Event& event, const QDateTime& now)
{
    // The end is exclusive: an event from 9:00 to 9:30 no longer reads "Now" at 9:30. Callers must
    // leave out events that are over, as shown() does, because those would fall through to "In 1
    // min".
    if (event.start <= now && now < event.end)
        return QStringLiteral("Now");
    // Whole minutes, rounded down: 90 seconds give 1, and 59 min 59 s still count as 59. The date
    // matters only from 60 minutes on, so at 23:50 an event at 00:10 reads "In 20 min", not
    // "Tomorrow".
    const qint64 minutes = now.secsTo(event.start) / 60;
    if (minutes > 59) {
        return event.start.toLocalTime().date() == now.toLocalTime().date()
                   ? QStringLiteral("Later today")
                   : QStringLiteral("Tomorrow");
    }
    // Less than a minute ahead divides to 0, which is raised to 1.
    return QStringLiteral("In %1 min").arg(std::max<qint64>(minutes, 1));
}

double CalendarFace::position(const QDateTime& at, const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime windowStart(local.date(), QTime(8, 0));
    // A clock change can make 08:00 a time that does not exist on that day; the window then starts
    // at now.
    if (!windowStart.isValid())
        windowStart = local;
    // The window is 43,200 seconds, or twelve hours, long: 14:00 lies 21,600 seconds in and gives
    // 0.5. Moments before 08:00 or after 20:00 are clamped to the ends below.
    const double fraction = double(windowStart.msecsTo(at)) / (43200.0 * 1000.0);
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

QString CalendarFace::timeRange(const CalendarFeed::Event& event, const QDateTime& now, bool withDay)
{
    QString range = shortTime(event.start) + QStringLiteral(" – ") + shortTime(event.end);
    // Both dates are compared in local time, so the prefix follows the user's midnight.
    if (withDay && event.start.toLocalTime().date() == now.toLocalTime().date().addDays(1))
        range.prepend(QStringLiteral("Tomorrow, "));
    return range;
}

QVariantList CalendarFace::shown(int count) const
{
    QVariantList list;
    if (!m_calendar)
        return list;
    // Read once, so every row is worked out for the same moment even while now() follows the
    // clock.
    const QDateTime at = now();
    for (const CalendarFeed::Event& event : m_calendar->upcoming()) {
        if (list.size() == count)
            break;
        // An event that ends exactly now counts as over, which matches the exclusive end in
        // whenText().
        if (event.end <= at)
            continue;
        list.append(QVariantMap{{QStringLiteral("id"), event.id},
                                {QStringLiteral("title"), event.title},
                                {QStringLiteral("when"), whenText(event, at)},
                                {QStringLiteral("range"), timeRange(event, at, false)},
                                {QStringLiteral("color"), colorOf(event)}});
    }
    return list;
}

QVariantList CalendarFace::strip() const
{
    QVariantList list;
    if (!m_calendar)
        return list;
    const QDateTime at = now();
    for (const CalendarFeed::Event& event : m_calendar->upcoming()) {
        // The start decides: an event that began yesterday is left out even if it runs into today.
        if (event.start.toLocalTime().date() != at.toLocalTime().date())
            continue;
        const double from = position(event.start, at), to = position(event.end, at);
        // Clamping leaves no width to an event wholly outside the window: 06:00 to 07:30 gives 0
        // and 0 and is dropped, while 07:00 to 09:00 keeps 0 to about 0.083.
        if (to <= from)
            continue;
        list.append(QVariantMap{{QStringLiteral("from"), from},
                                {QStringLiteral("to"), to},
                                {QStringLiteral("color"), colorOf(event)}});
    }
    return list;
}

QVariantList CalendarFace::rows() const
{
    QVariantList list;
    if (!m_calendar)
        return list;
    const QDateTime at = now();
    for (const CalendarFeed::Event& event : m_calendar->upcoming()) {
        // The host is empty both without a link and for a link that names none. Either way the row
        // says "Join call", so the empty "link" value is what tells that there is nothing to join.
        const QString host = event.joinURL ? event.joinURL->host(QUrl::FullyEncoded) : QString();
        list.append(QVariantMap{
            {QStringLiteral("id"), event.id},
            {QStringLiteral("title"), event.title},
            {QStringLiteral("range"), timeRange(event, at, true)},
            {QStringLiteral("color"), colorOf(event)},
            {QStringLiteral("link"),
             event.joinURL ? event.joinURL->toString(QUrl::FullyEncoded) : QString()},
            {QStringLiteral("host"), host.isEmpty() ? QStringLiteral("Join call") : host}});
    }
    return list;
}

void CalendarFace::requestAccess()
{
    if (m_calendar)
        m_calendar->requestAccess();
}

void CalendarFace::refresh()
{
    // A preview never makes the feed read again; a face without a context does.
    if (m_calendar && !(m_context && m_context->isPreview()))
        m_calendar->refresh();
}

void CalendarFace::join(const QString& link) const
{
    // The link comes in as plain text, so it must pass isCall() before it can reach the opener.
    // Without a context or place, or in a preview, nothing opens.
    const QUrl url(link);
    if (!CalendarFeed::isCall(url))
        return;
    if (!m_context || m_context->isPreview() || !m_context->place())
        return;
    m_context->place()->parts().platform.urlOpener.open(url);
}

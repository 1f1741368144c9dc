#include "Pelorin/Core/Widgets/CalendarFeed.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The hosts under which video-call services serve their meeting links.
const QStringList& callHosts()
{
    static const QStringList hosts{
        QStringLiteral("zoom.us"),           QStringLiteral("meet.google.com"),
        QStringLiteral("teams.microsoft.com"), QStringLiteral("teams.live.com"),
        QStringLiteral("webex.com"),         QStringLiteral("facetime.apple.com"),
        QStringLiteral("whereby.com"),       QStringLiteral("around.co"),
        QStringLiteral("meet.jit.si"),       QStringLiteral("chime.aws"),
        QStringLiteral("meet.goto.com"),
    };
    return hosts;
}

// An address as compared: without "mailto:", in lower case.
QString bareAddress(const QString& address)
{
    QString bare = address.trimmed();
    if (bare.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        bare = bare.mid(7);
    return bare.toLower();
}

// Seconds since 1970 in the shortest form that reads back the same, always with a decimal point.
QString secondsText(const QDateTime& start)
{
    const double seconds = double(start.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

} // namespace

CalendarFeed::CalendarFeed(CalendarEvents& source, Clock& clock, QObject* parent)
    : SwitchedFeed(parent), m_source(source), m_clock(clock)
{
    connect(&m_source, &CalendarEvents::changed, this, [this] {
        if (isActive())
            refresh();
    });
}

CalendarFeed::~CalendarFeed() = default;

void CalendarFeed::setAccess(Access access)
{
    if (access == m_access)
        return;
    m_access = access;
    Q_EMIT accessChanged();
}

void CalendarFeed::requestAccess()
{
    read();
}

void CalendarFeed::setUpcoming(const QList<Event>& events)
{
    if (events == m_upcoming)
        return;
    m_upcoming = events;
    Q_EMIT upcomingChanged();
}

void CalendarFeed::refresh()
{
    if (m_access != Access::granted) {
        setUpcoming({});
        return;
    }
    read();
}

void CalendarFeed::start()
{
    // The service's answer to this first read decides the access.
    m_source.watch(true);
    read();
    m_timer = m_clock.every(
        refreshInterval, [this] { refresh(); }, 10);
}

void CalendarFeed::stop()
{
    m_source.watch(false);
    m_timer.reset();
}

void CalendarFeed::read()
{
    if (m_isReading) {
        m_readAgain = true;
        return;
    }
    m_isReading = true;
    const QDateTime now = m_clock.now();
    m_source.read(now, windowEnd(now), this,
                  [this](std::optional<QList<CalendarEvents::Event>> found) {
                      m_isReading = false;
                      take(found);
                      if (std::exchange(m_readAgain, false))
                          read();
                  });
}

void CalendarFeed::take(const std::optional<QList<CalendarEvents::Event>>& found)
{
    setAccess(found ? Access::granted : Access::denied);
    setUpcoming(found ? upcomingFrom(*found, m_clock.now()) : QList<Event>());
}

std::optional<CalendarFeed::Event> CalendarFeed::next(const QDateTime& at) const
{
    for (const Event& event : m_upcoming) {
        if (event.end > at)
            return event;
    }
    return std::nullopt;
}

QList<CalendarFeed::Event> CalendarFeed::upcomingFrom(const QList<CalendarEvents::Event>& found,
                                                      const QDateTime& now)
{
    QList<const CalendarEvents::Event*> kept;
    for (const CalendarEvents::Event& event : found) {
        if (event.isAllDay || !event.start.isValid() || !event.end.isValid())
            continue;
        if (event.end <= now || event.start >= windowEnd(now))
            continue;
        if (event.status.compare(QLatin1String("CANCELLED"), Qt::CaseInsensitive) == 0)
            continue;
        if (declined(event))
            continue;
        kept.append(&event);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto* a, const auto* b) { return a->start < b->start; });

    QList<Event> events;
    for (const CalendarEvents::Event* event : kept) {
        if (events.size() == maximumCount)
            break;
        const QString key = !event->uid.isEmpty() ? event->uid : event->title;
        events.append(Event{key + QLatin1Char('@') + secondsText(event->start),
                            event->title.isEmpty() ? QStringLiteral("Untitled event") : event->title,
                            event->start, event->end, event->calendarColor, joinURL(*event)});
    }
    return events;
}

QDateTime CalendarFeed::windowEnd(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime end = local.date().addDays(2).startOfDay();
    return end.isValid() ? end : now.addSecs(86400);
}

std::optional<QUrl> CalendarFeed::joinURL(const CalendarEvents::Event& event)
{
    if (!event.url.isEmpty()) {
        const QUrl url(event.url.trimmed());
        if (isCall(url))
            return url;
    }
    QStringList parts;
    if (!event.location.isEmpty())
        parts.append(event.location);
    if (!event.notes.isEmpty())
        parts.append(event.notes);
    for (const QUrl& link : linksIn(parts.join(QLatin1Char('\n')))) {
        if (isCall(link))
            return link;
    }
    return std::nullopt;
}

bool CalendarFeed::isCall(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    return std::any_of(callHosts().cbegin(), callHosts().cend(), [&](const QString& entry) {
        return host == entry || host.endsWith(QLatin1Char('.') + entry);
    });
}

bool CalendarFeed::declined(const CalendarEvents::Event& event)
{
    QStringList own;
    for (const QString& address : event.ownAddresses) {
        if (!bareAddress(address).isEmpty())
            own.append(bareAddress(address));
    }
    return std::any_of(event.attendees.cbegin(), event.attendees.cend(), [&](const auto& a) {
        return own.contains(bareAddress(a.address))
               && a.status.compare(QLatin1String("DECLINED"), Qt::CaseInsensitive) == 0;
    });
}

QList<QUrl> CalendarFeed::linksIn(const QString& text)
{
    // A link runs from its scheme to the first blank, quote or angle bracket; punctuation that
    // ends a sentence is not part of it.
    static const QRegularExpression pattern(QStringLiteral(R"(\bhttps?://[^\s<>"'`]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QUrl> links;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        QString found = matches.next().captured();
        while (!found.isEmpty() && QStringLiteral(".,;:!?)]}").contains(found.back())) {
            const QChar last = found.back();
            const QChar opening = last == u')' ? u'(' : last == u']' ? u'[' : last == u'}' ? u'{' : QChar();
            if (!opening.isNull() && found.count(opening) >= found.count(last))
                break;
            found.chop(1);
        }
        const QUrl url(found, QUrl::TolerantMode);
        if (url.isValid() && !url.host().isEmpty())
            links.append(url);
    }
    return links;
}

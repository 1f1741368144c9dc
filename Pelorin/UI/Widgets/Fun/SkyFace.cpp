/*
 * Derives the sky card's sun and moon values from two inputs, the weather feed's place and the
 * time `now`. Nothing computed is stored: each getter asks `Sky` again, and `changed` tells
 * readers to do so when the time, the feed or the feed's place or error changes. The sun values
 * pass through `place` and `sun`, either of which may be empty, and the getters then fall back to
 * night colours, empty texts or 0. The moon needs only the time, so it shows without a place. The
 * static functions take their inputs as arguments, while the members supply the current ones with
 * the system's locale and time zone.
 */
#include "Pelorin/UI/Widgets/Fun/SkyFace.h"

#include "Pelorin/Platform/SkeletonFormat.h"
#include "Pelorin/UI/Kit/ClockFormat.h"
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"

#include <algorithm>
#include <cmath>

namespace {

// The glow lasts this long on each side of sunrise and sunset, in seconds.
constexpr double glow = 2700;

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// Negative when `to` is the earlier time; callers rely on the sign or remove it themselves.
double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000;
}

} // namespace

SkyFace::SkyFace(QObject* parent) : QObject(parent) {}

SkyFace::Event SkyFace::next(const Sky::Sun& sun, const QDateTime& now, double latitude,
                             double longitude)
{
    // Both comparisons are strict, so at the exact moment of sunrise the next event is already
    // sunset.
    if (now < sun.rise)
        return {QStringLiteral("Sunrise"), sun.rise, QStringLiteral("sunrise.fill")};
    if (now < sun.set)
        return {QStringLiteral("Sunset"), sun.set, QStringLiteral("sunset.fill")};
    const std::optional<Sky::Sun> tomorrow = Sky::sun(now.addSecs(86400), latitude, longitude);
    return {QStringLiteral("Sunrise"), tomorrow ? tomorrow->rise : sun.rise.addSecs(86400),
            QStringLiteral("sunrise.fill")};
}

std::pair<QColor, QColor> SkyFace::backdrop(const std::optional<Sky::Sun>& sun,
                                            const QDateTime& now)
{
    const std::pair<QColor, QColor> night{rgb(0.05, 0.07, 0.20), rgb(0.16, 0.12, 0.32)};
    if (!sun)
        return night;
    // The glow tests must precede the day test, because half of each glow lies in daylight: 30
    // minutes after sunrise is 1800 s, under 2700, and gets the glow instead of blue. Where the
    // two glows overlap on a very short day, sunrise wins.
    if (std::fabs(secondsBetween(sun->rise, now)) < glow)
        return {rgb(0.35, 0.45, 0.80), rgb(1.00, 0.62, 0.45)};
    if (std::fabs(secondsBetween(sun->set, now)) < glow)
        return {rgb(0.36, 0.27, 0.62), rgb(1.00, 0.50, 0.35)};
    if (sun->rise < now && now < sun->set)
        return {rgb(0.24, 0.55, 0.95), rgb(0.55, 0.78, 1.00)};
    return night;
}

double SkyFace::progress(const Sky::Sun& sun, const QDateTime& now)
{
    // With sunrise at 6:00 and sunset at 18:00, 9:00 gives 10800 / 43200 = 0.25.
    const double p = secondsBetween(sun.rise, now) / secondsBetween(sun.rise, sun.set);
    // Equal rise and set times give 0 / 0 when `now` matches them, and `std::clamp` would let that
    // NaN through.
    if (std::isnan(p))
        return 0;
    return std::clamp(p, 0.0, 1.0);
}

int SkyFace::percent(double lit)
{
    return int(std::round(lit * 100));
}

QString SkyFace::shortTime(const QDateTime& time, const QLocale& locale, const QTimeZone& zone)
{
    // The conversion must come before `time()`, which reads the wall clock of whatever zone the
    // value carries.
    return ClockFormat::hoursAndMinutes(time.toTimeZone(zone).time(), locale);
}

QString SkyFace::help(const std::optional<Sky::Sun>& sun, const QDateTime& now, double latitude,
                      double longitude, const QLocale& locale, const QTimeZone& zone)
{
    const QString moon = Sky::moon(now).name;
    if (!sun)
        return moon;
    const Event event = next(*sun, now, latitude, longitude);
    return event.title + QStringLiteral(" at ") + shortTime(event.time, locale, zone)
        + QStringLiteral(" \u00B7 ") + moon;
}

void SkyFace::setFeed(QObject* feed)
{
    WeatherFeed* weather = qobject_cast<WeatherFeed*>(feed);
    if (weather == m_feed)
        return;
    // The stored handles are cut before the new feed is connected, so a replaced feed no longer
    // triggers `changed`.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_feed = weather;
    if (weather) {
        for (auto signal : {&WeatherFeed::placeChanged, &WeatherFeed::errorChanged})
            m_watches.append(connect(weather, signal, this, &SkyFace::changed));
    }
    // `feed` has its own notify signal; the other properties depend on the feed too and need
    // `changed`.
    Q_EMIT feedChanged();
    Q_EMIT changed();
}

void SkyFace::setNow(const QDateTime& now)
{
    // Until a valid time is set, `now()` reads the system clock on each call.
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT changed();
}

std::optional<WeatherFeed::Place> SkyFace::place() const
{
    return m_feed ? m_feed->place() : std::nullopt;
}

std::optional<Sky::Sun> SkyFace::sun() const
{
    // Empty in two cases, without a place and where `Sky::sun` finds no sunrise and sunset, so an
    // empty result does not prove that the place is missing.
    const std::optional<WeatherFeed::Place> where = place();
    if (!where)
        return std::nullopt;
    return Sky::sun(now(), where->latitude, where->longitude);
}

std::optional<SkyFace::Event> SkyFace::nextEvent() const
{
    const std::optional<Sky::Sun> shown = sun();
    if (!shown)
        return std::nullopt;
    // `place()` can be dereferenced here because `sun()` returned a value, which it does only with
    // a place.
    return next(*shown, now(), place()->latitude, place()->longitude);
}

QString SkyFace::placeName() const
{
    const std::optional<WeatherFeed::Place> where = place();
    return where ? where->name : QStringLiteral("Sky");
}

QString SkyFace::help() const
{
    const std::optional<WeatherFeed::Place> where = place();
    // The zero coordinates are mere fillers: without a place `sun()` is empty too, and the static
    // `help` returns the moon's name before using them.
    return help(sun(), now(), where ? where->latitude : 0, where ? where->longitude : 0, QLocale(),
                QTimeZone::systemTimeZone());
}

QString SkyFace::placeText() const
{
    if (hasPlace())
        return {};
    // The error is looked at only without a place, so a failed search leaves an already known
    // place on show.
    if (m_feed && m_feed->error())
        return *m_feed->error();
    return QStringLiteral("Finding your city\u2026");
}

QString SkyFace::caption() const
{
    return hasPlace() ? moonName() : placeText();
}

void SkyFace::change(const QString& typed)
{
    using Search = WeatherFeed::CitySearch;
    // Without a feed the request is answered at once as not found, so a caller waiting for
    // `cityAnswered` still hears back.
    if (!m_feed) {
        Q_EMIT cityAnswered(typed, WeatherFeed::searchNotice(Search::notFound, typed));
        return;
    }
    // The answer may come after this face is destroyed; the guarded pointer is then null and the
    // answer is dropped. `typed` is captured by copy because the reference may not outlive this
    // call.
    const QPointer<SkyFace> self(this);
    m_feed->setCity(typed, [self, typed](Search search) {
        if (self)
            Q_EMIT self->cityAnswered(typed, WeatherFeed::searchNotice(search, typed));
    });
}

QString SkyFace::nextTitle() const
{
    const std::optional<Event> event = nextEvent();
    return event ? event->title : QString();
}

QString SkyFace::nextSymbol() const
{
    const std::optional<Event> event = nextEvent();
    return event ? event->symbol : QString();
}

QString SkyFace::nextTime() const
{
    const std::optional<Event> event = nextEvent();
    return event ? shortTime(event->time, QLocale(), QTimeZone::systemTimeZone()) : QString();
}

QString SkyFace::nextIn() const
{
    const std::optional<Event> event = nextEvent();
    if (!event)
        return {};
    // `now()` may have moved on since the event was chosen, so a time just passed is held at 0
    // instead of going negative.
    return QStringLiteral("in ")
        + TimeFormats::duration(std::max(0.0, secondsBetween(now(), event->time)));
}

QString SkyFace::moonSymbol() const
{
    return Sky::moon(now()).symbol;
}

QString SkyFace::moonName() const
{
    return Sky::moon(now()).name;
}

QString SkyFace::moonPercent() const
{
    return QString::number(percent(Sky::moon(now()).lit)) + QLatin1Char('%');
}

QString SkyFace::moonLine() const
{
    return moonPercent() + QStringLiteral(" lit \u00B7 full moon ")
        + SkeletonFormat::format(Sky::nextFullMoon(now()), QStringLiteral("MMMd"), QLocale(),
                                 QTimeZone::systemTimeZone());
}

double SkyFace::arcProgress() const
{
    const std::optional<Sky::Sun> shown = sun();
    // 0 also stands for the time before sunrise; `hasSun` tells the two apart.
    return shown ? progress(*shown, now()) : 0;
}

bool SkyFace::sunUp() const
{
    const std::optional<Sky::Sun> shown = sun();
    // Strict at both ends, like the day test in `backdrop`: at the exact moment of rise or set the
    // sun does not count as up.
    return shown && shown->rise < now() && now() < shown->set;
}

QString SkyFace::sunrise() const
{
    const std::optional<Sky::Sun> shown = sun();
    return shown ? shortTime(shown->rise, QLocale(), QTimeZone::systemTimeZone()) : QString();
}

QString SkyFace::sunset() const
{
    const std::optional<Sky::Sun> shown = sun();
    return shown ? shortTime(shown->set, QLocale(), QTimeZone::systemTimeZone()) : QString();
}

QString SkyFace::daylight() const
{
    const std::optional<Sky::Sun> shown = sun();
    // A set time before the rise time would give a negative length, which is shown as zero.
    return shown ? TimeFormats::duration(std::max(0.0, secondsBetween(shown->rise, shown->set)))
                 : QString();
}

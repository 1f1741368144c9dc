/*
 * Turns the feed's current place and report into display texts each time a property is read, so no
 * text is cached here. setFeed() relays the feed's signals as `changed`, which makes the bindings
 * read again; the getters then go through report(), which is null without a feed or a forecast,
 * and give empty or neutral values in that case. Requests go the other way: refresh() and change()
 * pass to the feed unless the context is a preview, and a city search comes back through
 * cityAnswered().
 */
#include "Pelorin/UI/Widgets/Everyday/WeatherFace.h"

#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/SkeletonFormat.h"
#include "Pelorin/Platform/UrlOpener.h"
#include "Pelorin/UI/Kit/CardPlace.h"

#include <QUrl>

#include <cmath>

WeatherFace::WeatherFace(QObject* parent) : QObject(parent) {}

QString WeatherFace::degrees(double temperature)
{
    // NaN and the infinities have no whole number to show, so they become a dash with the degree
    // sign.
    if (!std::isfinite(temperature))
        return QStringLiteral("\u2014\u00B0");
    const double rounded = std::round(temperature);
    // The largest qint64 is about 9.22e18, and converting a double beyond the range is undefined,
    // so the limit sits just below it.
    if (std::fabs(rounded) >= 9.2e18)
        return QStringLiteral("\u2014\u00B0");
    // Going through an integer also drops the sign of a negative zero: -0.4 rounds to -0.0, which
    // would otherwise print as "-0".
    return QString::number(qint64(rounded)) + QChar(0x00B0);
}

QString WeatherFace::hourText(const QDateTime& time, bool narrow, const QLocale& locale,
                              const QTimeZone& zone)
{
    QString text = SkeletonFormat::format(
        time, narrow ? QStringLiteral("jjjjj") : QStringLiteral("j"), locale, zone);
    // When the skeleton yields nothing, the plain 24-hour number is shown, 21 for nine in the
    // evening. The time is moved to `zone` first because toString() writes the hour in the time's
    // own zone.
    if (text.isEmpty())
        text = locale.toString(time.toTimeZone(zone), QStringLiteral("H"));
    return text;
}

QString WeatherFace::helpFor(const std::optional<WeatherFeed::Place>& place,
                             const std::optional<WeatherFeed::Report>& report)
{
    if (!report || !place)
        return QStringLiteral("Weather");
    return place->name + QStringLiteral(": ")
        + WeatherFeed::condition(report->code, report->isDay).title + QStringLiteral(", ")
        + degrees(report->temperature);
}

void WeatherFace::setFeed(QObject* feed)
{
    // An object of another type casts to null, so it clears the feed just as a null does.
    WeatherFeed* weather = qobject_cast<WeatherFeed*>(feed);
    if (weather == m_feed)
        return;
    // The old feed may live on, so its connections are cut; otherwise its changes would still emit
    // `changed` here.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_feed = weather;
    if (weather) {
        // The braced list needs all four signals to have the same member-pointer type; one with
        // other parameters needs its own connect().
        for (auto signal : {&WeatherFeed::placeChanged, &WeatherFeed::reportChanged,
                            &WeatherFeed::errorChanged, &WeatherFeed::isLoadingChanged})
            m_watches.append(connect(weather, signal, this, &WeatherFace::changed));
    }
    // `feedChanged` covers only the `feed` property. The texts notify through `changed`, so both
    // are needed after a switch.
    Q_EMIT feedChanged();
    Q_EMIT changed();
}

const WeatherFeed::Report* WeatherFace::report() const
{
    // Points into the feed's own report, so use it at once and don't keep it past a change of the
    // feed.
    return m_feed && m_feed->report() ? &*m_feed->report() : nullptr;
}

QString WeatherFace::title() const
{
    return hasPlace() ? m_feed->place()->name : QStringLiteral("Weather");
}

QString WeatherFace::help() const
{
    if (!m_feed)
        return QStringLiteral("Weather");
    return helpFor(m_feed->place(), m_feed->report());
}

QString WeatherFace::setupText() const
{
    const QString error = errorText();
    // An error comes first; without one this reads "Loading…" whether or not a request is running.
    return error.isEmpty() ? QStringLiteral("Loading\u2026") : error;
}

QString WeatherFace::errorText() const
{
    return m_feed ? m_feed->errorText() : QString();
}

QString WeatherFace::temperature() const
{
    const WeatherFeed::Report* shown = report();
    return shown ? degrees(shown->temperature) : QString();
}

int WeatherFace::code() const
{
    const WeatherFeed::Report* shown = report();
    return shown ? int(shown->code) : 0;
}

bool WeatherFace::isDay() const
{
    const WeatherFeed::Report* shown = report();
    return shown && shown->isDay;
}

QString WeatherFace::conditionLine() const
{
    const WeatherFeed::Report* shown = report();
    if (!shown)
        return {};
    return WeatherFeed::condition(shown->code, shown->isDay).title
        + QStringLiteral(" \u00B7 feels like ") + degrees(shown->feelsLike);
}

QString WeatherFace::high() const
{
    const WeatherFeed::Report* shown = report();
    return shown ? QStringLiteral("H ") + degrees(shown->high) : QString();
}

QString WeatherFace::low() const
{
    const WeatherFeed::Report* shown = report();
    return shown ? QStringLiteral("L ") + degrees(shown->low) : QString();
}

QString WeatherFace::highLow() const
{
    return hasReport() ? high() + QStringLiteral("  ") + low() : QString();
}

QVariantList WeatherFace::hours() const
{
    QVariantList rows;
    const WeatherFeed::Report* shown = report();
    if (!shown)
        return rows;
    const QLocale locale;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const WeatherFeed::Hour& hour : shown->hours) {
        // The key is an absolute time, so it stays distinct when clocks go back and two rows carry
        // the same hour text.
        rows.append(QVariantMap{
            {QStringLiteral("key"), hour.time.toMSecsSinceEpoch()},
            {QStringLiteral("shortHour"), hourText(hour.time, true, locale, zone)},
            {QStringLiteral("hour"), hourText(hour.time, false, locale, zone)},
            {QStringLiteral("code"), int(hour.code)},
            {QStringLiteral("isDay"), hour.isDay},
            {QStringLiteral("temperature"), degrees(hour.temperature)},
        });
    }
    return rows;
}

void WeatherFace::setContext(WidgetContext* context)
{
    if (context == m_context)
        return;
    m_context = context;
    Q_EMIT contextChanged();
}

void WeatherFace::refresh(bool force) const
{
    if (m_feed && !isPreview())
        m_feed->refresh(force);
}

void WeatherFace::change(const QString& typed)
{
    using Search = WeatherFeed::CitySearch;
    // Without a feed, or in a preview, the answer is still given, and before change() returns, so
    // a waiting view isn't left hanging.
    if (!m_feed || isPreview()) {
        Q_EMIT cityAnswered(typed, WeatherFeed::searchNotice(Search::notFound, typed));
        return;
    }
    // The face may be gone when the search ends, so the callback checks a guarded pointer and
    // holds its own copy of `typed`.
    const QPointer<WeatherFace> self(this);
    m_feed->setCity(typed, [self, typed](Search search) {
        if (self)
            Q_EMIT self->cityAnswered(typed, WeatherFeed::searchNotice(search, typed));
    });
}

void WeatherFace::openCredit() const
{
    if (isPreview() || !m_context || !m_context->place())
        return;
    m_context->place()->parts().platform.urlOpener.open(
        QUrl(QStringLiteral("https://open-meteo.com/")));
}

/*
 * Turns Open-Meteo's two JSON services into a place, a report, an error text and a loading flag,
 * each announced by a signal when it changes. A load goes through load(), which searches for the
 * time zone's city first if there is no place yet, and then loadForecast(). Answers come back in
 * callbacks that hold the feed through a QPointer and compare their number with m_generation, so
 * an overtaken load changes nothing. The URL builders and parsers are static and use no feed
 * state. Chosen and guessed places are stored under separate keys, and restorePlace() reads them
 * back during construction.
 */
#include "Pelorin/Core/Widgets/WeatherFeed.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimeZone>

#include <cmath>

namespace {

// The first key holds the bytes of Place::toJson(). The second holds an object whose member name
// is a time-zone identifier and whose value is the encoded place.
const QString placeKey = QStringLiteral("weatherPlace");
const QString guessedPlaceKey = QStringLiteral("weatherGuessedPlace");

// Hourly times further than this from 1970 (about 300,000 years) are not a forecast.
constexpr double farthestSeconds = 1e13;

// The first value that is not a number marks the decoder as failed and empties the result. An
// empty list can also come from an empty array, so callers must ask json.ok() to tell the two
// apart.
QList<double> numbers(JsonDecoder& json, const QJsonArray& array, const QString& what)
{
    QList<double> values;
    values.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isDouble()) {
            json.fail(what + QStringLiteral(" holds a value that is not a number"));
            return {};
        }
        values.append(value.toDouble());
    }
    return values;
}

QList<qint64> integers(JsonDecoder& json, const QJsonArray& array, const QString& what)
{
    QList<qint64> values;
    values.reserve(array.size());
    for (const QJsonValue& value : array) {
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || std::fabs(number) >= 9.2e18) {
            json.fail(what + QStringLiteral(" holds a value that is not a whole number"));
            return {};
        }
        values.append(qint64(number));
    }
    return values;
}

// Encodes the value but leaves commas, so field lists stay readable: "a&b,c" becomes "a%26b,c".
// The name goes in unencoded and must already be fit for a query.
QString queryPart(const QString& name, const QString& value)
{
    return name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value, ","));
}

} // namespace

QByteArray WeatherFeed::Place::toJson() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("latitude"), latitude},
                                     {QStringLiteral("longitude"), longitude}})
        .toJson(QJsonDocument::Compact);
}

std::optional<WeatherFeed::Place> WeatherFeed::Place::fromJson(const QByteArray& data)
{
    JsonDecoder json(data);
    const QJsonObject object = json.rootObject();
    // All three members are read before the decoder is asked once whether anything failed, so a
    // partly filled place is never returned.
    Place place{json.text(object, QLatin1StringView("name")),
                json.number(object, QLatin1StringView("latitude")),
                json.number(object, QLatin1StringView("longitude"))};
    if (!json.ok())
        return std::nullopt;
    return place;
}

WebOrigin WeatherFeed::defaultForecastOrigin()
{
    return WebOrigin::https(QStringLiteral("api.open-meteo.com"));
}

WebOrigin WeatherFeed::defaultGeocodingOrigin()
{
    return WebOrigin::https(QStringLiteral("geocoding-api.open-meteo.com"));
}

bool WeatherFeed::fahrenheitFor(const QLocale& locale)
{
    // A British locale reports ImperialUKSystem, which is a different value, and so gets Celsius.
    return locale.measurementSystem() == QLocale::ImperialUSSystem;
}

// Only codes 0, 1, 2, 80 and 81 look at `isDay`; the rest have one symbol for both. A code without
// a case gets a dash and a plain cloud, so callers need not check the code first.
WeatherFeed::Condition WeatherFeed::condition(qint64 code, bool isDay)
{
    const auto same = [](const char* title, const char* symbol) {
        // Titles are read as UTF-8 because the dash of the default case is not ASCII; the symbol
        // names are plain ASCII.
        return Condition{QString::fromUtf8(title), QString::fromLatin1(symbol)};
    };
    const auto dayNight = [isDay](const char* title, const char* day, const char* night) {
        return Condition{QString::fromUtf8(title), QString::fromLatin1(isDay ? day : night)};
    };
    switch (code) {
    case 0:
        return dayNight("Clear", "sun.max.fill", "moon.stars.fill");
    case 1:
        return dayNight("Mostly clear", "sun.max.fill", "moon.fill");
    case 2:
        return dayNight("Partly cloudy", "cloud.sun.fill", "cloud.moon.fill");
    case 3:
        return same("Cloudy", "cloud.fill");
    case 45:
    case 48:
        return same("Fog", "cloud.fog.fill");
    case 51:
    case 53:
    case 55:
        return same("Drizzle", "cloud.drizzle.fill");
    case 56:
    case 57:
    case 66:
    case 67:
        return same("Freezing rain", "cloud.sleet.fill");
    case 61:
    case 63:
        return same("Rain", "cloud.rain.fill");
    case 65:
        return same("Heavy rain", "cloud.heavyrain.fill");
    case 71:
    case 73:
    case 77:
        return same("Snow", "cloud.snow.fill");
    case 75:
        return same("Heavy snow", "snowflake");
    case 80:
    case 81:
        return dayNight("Showers", "cloud.sun.rain.fill", "cloud.moon.rain.fill");
    case 82:
        return same("Heavy showers", "cloud.heavyrain.fill");
    case 85:
    case 86:
        return same("Snow showers", "cloud.snow.fill");
    case 95:
        return same("Thunderstorm", "cloud.bolt.rain.fill");
    case 96:
    case 99:
        return same("Storm with hail", "cloud.bolt.rain.fill");
    default:
        return same("\u2014", "cloud.fill");
    }
}

QString WeatherFeed::coordinateText(double degrees)
{
    QString text = QString::number(degrees, 'g', QLocale::FloatingPointShortest);
    // 48 prints as "48" and becomes "48.0", while "52.52" and "1e-07" stay as they are. The finite
    // test keeps "inf" and "nan", which hold neither a point nor an "e", from gaining a decimal.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && std::isfinite(degrees))
        text += QStringLiteral(".0");
    return text;
}

QUrl WeatherFeed::forecastUrl(const WebOrigin& origin, const Place& place, bool fahrenheit)
{
    // parseForecast() depends on these choices: "unixtime" makes the hourly times numbers, which
    // it requires. Two days are asked for because late in the day today's hours run out: at 20:30
    // only 21:00 to 23:00 are left, and the rest of the twelve come from tomorrow.
    const QStringList parts{
        queryPart(QStringLiteral("latitude"), coordinateText(place.latitude)),
        queryPart(QStringLiteral("longitude"), coordinateText(place.longitude)),
        queryPart(QStringLiteral("current"),
                  QStringLiteral("temperature_2m,apparent_temperature,weather_code,is_day")),
        queryPart(QStringLiteral("hourly"), QStringLiteral("temperature_2m,weather_code,is_day")),
        queryPart(QStringLiteral("daily"), QStringLiteral("temperature_2m_max,temperature_2m_min")),
        queryPart(QStringLiteral("timezone"), QStringLiteral("auto")),
        queryPart(QStringLiteral("forecast_days"), QStringLiteral("2")),
        queryPart(QStringLiteral("timeformat"), QStringLiteral("unixtime")),
        queryPart(QStringLiteral("temperature_unit"),
                  fahrenheit ? QStringLiteral("fahrenheit") : QStringLiteral("celsius")),
    };
    QUrl url = origin.url(QStringLiteral("/v1/forecast"));
    // queryPart() has already encoded each value, so the text is set in StrictMode, without the
    // corrections of the tolerant mode.
    url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

std::optional<WeatherFeed::Report> WeatherFeed::parseForecast(const QByteArray& body,
                                                              const QDateTime& fetched)
{
    // Failures gather in this one decoder while everything is read, and a single check further
    // down rejects the body. Until that check, the values read may be mere placeholders.
    JsonDecoder json(body);
    const QJsonObject root = json.rootObject();
    const QJsonObject current = json.object(root, QLatin1StringView("current"));
    const QJsonObject hourly = json.object(root, QLatin1StringView("hourly"));
    const QJsonObject daily = json.object(root, QLatin1StringView("daily"));

    Report report;
    report.temperature = json.number(current, QLatin1StringView("temperature_2m"));
    report.feelsLike = json.number(current, QLatin1StringView("apparent_temperature"));
    report.code = json.integer(current, QLatin1StringView("weather_code"));
    // Only 1 means day; any other whole number counts as night.
    report.isDay = json.integer(current, QLatin1StringView("is_day")) == 1;

    const QList<double> times =
        numbers(json, json.array(hourly, QLatin1StringView("time")), QStringLiteral("hourly.time"));
    const QList<double> temperatures =
        numbers(json, json.array(hourly, QLatin1StringView("temperature_2m")),
                QStringLiteral("hourly.temperature_2m"));
    const QList<qint64> codes =
        integers(json, json.array(hourly, QLatin1StringView("weather_code")),
                 QStringLiteral("hourly.weather_code"));
    const QList<qint64> days = integers(json, json.array(hourly, QLatin1StringView("is_day")),
                                        QStringLiteral("hourly.is_day"));
    const QList<double> highs =
        numbers(json, json.array(daily, QLatin1StringView("temperature_2m_max")),
                QStringLiteral("daily.temperature_2m_max"));
    const QList<double> lows =
        numbers(json, json.array(daily, QLatin1StringView("temperature_2m_min")),
                QStringLiteral("daily.temperature_2m_min"));
    // This runs before the times are turned into milliseconds. At the limit, 1e13 s gives 1e16 ms,
    // which fits a qint64; an unchecked 1e17 s would give 1e20 and overflow the rounding.
    for (double time : times) {
        if (std::fabs(time) > farthestSeconds)
            json.fail(QStringLiteral("hourly.time holds a time out of range"));
    }
    if (!json.ok())
        return std::nullopt;

    // The four hourly lists run in parallel by index. The shortest sets the count, so 48 times
    // with 47 codes give 47 usable hours and no index runs past an end.
    const qsizetype count =
        std::min({times.size(), temperatures.size(), codes.size(), days.size()});
    // The limit counts hours kept, not hours looked at, so past hours at the front do not use up
    // the twelve. The hours keep the order of the answer, as nothing sorts them.
    for (qsizetype i = 0; i < count && report.hours.size() < maxHours; ++i) {
        const QDateTime time =
            QDateTime::fromMSecsSinceEpoch(qint64(std::llround(times[i] * 1000)), Qt::UTC);
        // An hour equal to `fetched` is skipped as well: fetched at 14:00 sharp, the first hour
        // kept is 15:00.
        if (time <= fetched)
            continue;
        report.hours.append(Hour{time, temperatures[i], codes[i], days[i] == 1});
    }
    // The first daily entry is used. An empty list is not a failure: the current temperature
    // stands in, so high and low can be equal.
    report.high = highs.isEmpty() ? report.temperature : highs.first();
    report.low = lows.isEmpty() ? report.temperature : lows.first();
    report.fetched = fetched;
    return report;
}

// One result is enough, since readPlaces() hands on only the first place.
QUrl WeatherFeed::geocodeUrl(const WebOrigin& origin, const QString& name)
{
    QUrl url = origin.url(QStringLiteral("/v1/search"));
    url.setQuery(queryPart(QStringLiteral("name"), name) + QLatin1Char('&')
                     + queryPart(QStringLiteral("count"), QStringLiteral("1")),
                 QUrl::StrictMode);
    return url;
}

std::optional<WeatherFeed::Place> WeatherFeed::parsePlaces(const QByteArray& body)
{
    const Search search = readPlaces(body);
    // Search holds an optional inside an optional. Here a failed decode and an answer without a
    // place both become nullopt; load() and setCity() use the Search itself, where the two stay
    // apart.
    return search.value ? *search.value : std::nullopt;
}

WeatherFeed::Search WeatherFeed::readPlaces(const QByteArray& body)
{
    JsonDecoder json(body);
    const QJsonObject root = json.rootObject();
    QList<Place> places;
    // An answer without a results list is still a success, just with no places, as long as the
    // decoder reports no failure.
    if (const std::optional<QJsonArray> results =
            json.optionalArray(root, QLatin1StringView("results"))) {
        // Each result is decoded although only the first is used, so a malformed later entry makes
        // the whole answer undecodable.
        for (const QJsonObject& result : json.objects(*results, QLatin1StringView("results")))
            places.append(Place{json.text(result, QLatin1StringView("name")),
                                json.number(result, QLatin1StringView("latitude")),
                                json.number(result, QLatin1StringView("longitude"))});
    }
    if (!json.ok())
        return Search::undecodable();
    return Search::success(places.isEmpty() ? std::nullopt : std::optional(places.first()));
}

// An identifier without a slash is its own city text, so "UTC" gives "UTC"; an empty one gives an
// empty text.
QString WeatherFeed::guessText(const QString& timeZoneID)
{
    const QStringList pieces = timeZoneID.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    // replace() changes the string in place, so it works on a copy of the last piece.
    return QString(pieces.last()).replace(QLatin1Char('_'), QLatin1Char(' '));
}

const QString& WeatherFeed::pickYourCity()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it. The other fixed texts work the same way.
    static const QString text = QStringLiteral("Pick your city");
    return text;
}

const QString& WeatherFeed::serviceName()
{
    // With a no-break hyphen: a card or a popover that wraps these texts never parts the name.
    static const QString name = QStringLiteral("Open\u2011Meteo");
    return name;
}

const QString& WeatherFeed::cantReach()
{
    static const QString text = QStringLiteral("Can't reach ") + serviceName();
    return text;
}

const QString& WeatherFeed::unexpected()
{
    static const QString text = serviceName() + QStringLiteral(" sent something unexpected");
    return text;
}

QString WeatherFeed::searchNotice(CitySearch search, const QString& typed)
{
    // The text is quoted as passed in, without trimming. For "Xyz" and an unreachable service the
    // line reads: Couldn't look for “Xyz”: Can't reach Open‑Meteo.
    const QString quoted = QStringLiteral("\u201C") + typed + QStringLiteral("\u201D");
    switch (search) {
    case CitySearch::found:
        break;
    case CitySearch::notFound:
        return QStringLiteral("Couldn't find ") + quoted + QLatin1Char('.');
    case CitySearch::unreachable:
        return QStringLiteral("Couldn't look for ") + quoted + QStringLiteral(": ") + cantReach()
            + QLatin1Char('.');
    case CitySearch::unreadable:
        return QStringLiteral("Couldn't look for ") + quoted + QStringLiteral(": ") + unexpected()
            + QLatin1Char('.');
    }
    return {};
}

WeatherFeed::WeatherFeed(Defaults& defaults, Clock& clock, HttpClient& http,
                         WebOrigin forecastOrigin, WebOrigin geocodingOrigin, bool fahrenheit,
                         std::function<QString()> timeZoneID, QObject* parent)
    : SwitchedFeed(parent),
      m_defaults(defaults),
      m_clock(clock),
      m_http(http),
      m_forecastOrigin(std::move(forecastOrigin)),
      m_geocodingOrigin(std::move(geocodingOrigin)),
      m_fahrenheit(fahrenheit),
      m_timeZoneID(std::move(timeZoneID))
{
    // This must come before restorePlace(), which may call the function; calling an empty
    // std::function throws.
    if (!m_timeZoneID)
        m_timeZoneID = [] { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); };
    restorePlace();
}

WeatherFeed::~WeatherFeed() = default;

void WeatherFeed::restorePlace()
{
    // A chosen place wins, even one that no longer reads; a guess counts only in the time zone
    // it was made in.
    if (const std::optional<QByteArray> chosen = m_defaults.dataValue(placeKey)) {
        // A stored choice that does not read leaves m_place empty and the guess unread, so the
        // next load searches by time zone. The member is set directly, without placeChanged, as
        // this runs in the constructor.
        m_place = Place::fromJson(*chosen);
        return;
    }
    const QJsonValue guessed = m_defaults.value(guessedPlaceKey);
    if (!guessed.isObject())
        return;
    // The guess is looked up under the current zone: one stored for "Europe/Berlin" is not found
    // in "Asia/Tokyo", and load() then searches for Tokyo.
    if (const std::optional<QByteArray> data =
            Defaults::dataFromEntry(guessed.toObject().value(m_timeZoneID())))
        m_place = Place::fromJson(*data);
}

// The timer calls load() rather than refresh(false) because its period equals the freshness limit.
// A report that arrived 2 s after the start is only 1798 s old at a tick 1800 s after it, and an
// unforced refresh would skip that turn.
void WeatherFeed::start()
{
    refresh(false);
    m_timer = m_clock.every(
        pollInterval, [this] { load({}); }, pollTolerance);
}

void WeatherFeed::stop()
{
    // Only the timer handle is dropped. m_generation stays as it is, so a load already under way
    // still applies its outcome.
    m_timer.reset();
}

void WeatherFeed::refresh(bool force)
{
    // Age is compared in milliseconds: a report 1,799,999 ms old is left alone, one of exactly
    // 1,800,000 ms is loaded again. Without a report, a load starts unless one is running, so an
    // earlier failure does not hold it back.
    if (!force) {
        if (m_isLoading)
            return;
        // A report from the future counts as fresh.
        if (m_report && m_report->fetched.msecsTo(m_clock.now()) < qint64(freshFor * 1000))
            return;
    }
    load({});
}

void WeatherFeed::setCity(const QString& typed, std::function<void(CitySearch)> done)
{
    // `done` may be empty, so each answer goes through this check. If the feed is destroyed before
    // the search or the load ends, `done` is not called.
    const auto tell = [done](CitySearch search) {
        if (done)
            done(search);
    };
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        tell(CitySearch::notFound);
        return;
    }
    const QPointer<WeatherFeed> self(this);
    geocode(name, [self, tell](const Search& search) {
        if (!self)
            return;
        if (!search.ok()) {
            tell(search.kind == Search::Kind::decoding ? CitySearch::unreadable
                                                       : CitySearch::unreachable);
            return;
        }
        if (!*search.value) {
            tell(CitySearch::notFound);
            return;
        }
        const Place found = **search.value;
        // The place must be set before load(), which asks for the forecast of m_place. Clearing
        // the report keeps the former city's weather from standing under the new name.
        self->setPlace(found);
        self->m_defaults.setData(placeKey, found.toJson());
        self->setReport(std::nullopt);
        // `found` is told once this load has ended, even if its forecast failed or it was
        // overtaken; a failed forecast shows in the feed's error instead.
        self->load([tell] { tell(CitySearch::found); });
    });
}

void WeatherFeed::load(Ended ended)
{
    // Each load takes the next number. If load 4 is running and load 5 starts, the answer to 4
    // finds the numbers unequal and leaves the place, report, error and loading flag to 5.
    const qint64 generation = ++m_generation;
    setIsLoading(true);
    if (m_place) {
        loadForecast(generation, std::move(ended));
        return;
    }
    const QPointer<WeatherFeed> self(this);
    geocode(guessText(m_timeZoneID()),
            [self, generation, ended = std::move(ended)](const Search& search) {
                if (!self)
                    return;
                // An overtaken load still calls `ended`, because setCity() waits for it to tell
                // its caller.
                if (self->m_generation != generation) {
                    if (ended)
                        ended();
                    return;
                }
                // No answer is not "no such city": the guess is asked again with the next load.
                const std::optional<Place> found = search.ok() ? *search.value : std::nullopt;
                if (!found) {
                    // A search that was answered without a place asks the user to choose; an
                    // unreadable answer and a missing one each get their own text. The last report
                    // stays.
                    self->setError(search.ok()                                 ? pickYourCity()
                                       : search.kind == Search::Kind::decoding ? unexpected()
                                                                               : cantReach());
                    self->setIsLoading(false);
                    if (ended)
                        ended();
                    return;
                }
                self->setPlace(found);
                const QString zone = self->m_timeZoneID();
                // The object is written anew with a single zone, so an earlier guess is replaced.
                // The guess never goes under placeKey, where it would count as the user's choice.
                self->m_defaults.setValue(
                    guessedPlaceKey, QJsonObject{{zone, Defaults::dataEntry(found->toJson())}});
                self->loadForecast(generation, ended);
            });
}

// m_place must hold a value here: load() calls this only after checking or setting it.
void WeatherFeed::loadForecast(qint64 generation, Ended ended)
{
    const QPointer<WeatherFeed> self(this);
    forecast(*m_place,
             [self, generation, ended = std::move(ended)](const FeedOutcome<Report>& outcome) {
                 if (!self)
                     return;
                 // A failure replaces the error but keeps the last report, while a success clears
                 // the error. The loading flag falls only for the newest load, and `ended` runs
                 // after the state is settled.
                 if (self->m_generation == generation) {
                     if (outcome.ok()) {
                         self->setReport(outcome.value);
                         self->setError(std::nullopt);
                     } else {
                         self->setError(outcome.kind == FeedOutcome<Report>::Kind::decoding
                                            ? unexpected()
                                            : cantReach());
                     }
                     self->setIsLoading(false);
                 }
                 if (ended)
                     ended();
             });
}

// Reports through `found` exactly what the search came to, without touching the place or the
// error; the two callers decide that. If the feed is gone when the answer arrives, `found` is not
// called.
void WeatherFeed::geocode(const QString& name, std::function<void(const Search&)> found)
{
    HttpClient::Request request;
    request.url = geocodeUrl(m_geocodingOrigin, name);
    const QPointer<WeatherFeed> self(this);
    m_http.send(request, [self, found = std::move(found)](const HttpClient::Response& response) {
        if (!self)
            return;
        // The status is not looked at: whatever body came decides.
        if (!response.answered()) {
            found(Search::unreachable());
            return;
        }
        ServiceRequest::decode<std::optional<Place>>(
            response, self.data(),
            [](const HttpClient::Response& answer) { return readPlaces(answer.body); }, found);
    });
}

void WeatherFeed::forecast(const Place& place, std::function<void(const FeedOutcome<Report>&)> done)
{
    HttpClient::Request request;
    request.url = forecastUrl(m_forecastOrigin, place, m_fahrenheit);
    const QPointer<WeatherFeed> self(this);
    m_http.send(request, [self, done = std::move(done)](const HttpClient::Response& response) {
        if (!self)
            return;
        // Unlike the city search, the forecast needs status 200; an answer with status 500 counts
        // as unreachable and its body is not read.
        if (!response.answered() || response.status != 200) {
            done(FeedOutcome<Report>::unreachable());
            return;
        }
        // Taken once, when the answer arrives, and captured by value. The same moment decides
        // which hours are still ahead and from when the report's freshness counts.
        const QDateTime fetched = self->m_clock.now();
        ServiceRequest::decode<Report>(
            response, self.data(),
            [fetched](const HttpClient::Response& answer) {
                const std::optional<Report> report = parseForecast(answer.body, fetched);
                return report ? FeedOutcome<Report>::success(*report)
                              : FeedOutcome<Report>::undecodable();
            },
            done);
    });
}

// Like the setters below, this stores the new value before it emits, so a slot reading the
// property sees the new state, and an equal value emits nothing.
void WeatherFeed::setPlace(const std::optional<Place>& place)
{
    if (place == m_place)
        return;
    m_place = place;
    Q_EMIT placeChanged();
}

void WeatherFeed::setReport(const std::optional<Report>& report)
{
    // The comparison includes `fetched`, so a later report with the same weather still counts as
    // new and restarts its freshness.
    if (report == m_report)
        return;
    m_report = report;
    Q_EMIT reportChanged();
}

void WeatherFeed::setError(const std::optional<QString>& error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void WeatherFeed::setIsLoading(bool loading)
{
    // A load that overtakes another finds the flag already set, so the card sees one unbroken
    // loading phase.
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

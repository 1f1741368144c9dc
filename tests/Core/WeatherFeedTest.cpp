// The weather feed: the condition table, the forecast and place-search requests and how their
// answers read, the stored places, and the loading rules (freshness, overtaking, the time-zone
// guess, choosing a city).

#include "Pelorin/Core/Widgets/WeatherFeed.h"

#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeHttpClient.h"
#include "Support/SteppedClock.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Place = WeatherFeed::Place;
using Report = WeatherFeed::Report;

// QFETCH and addColumn need the type known to Qt's meta-type system. The macro must stand outside
// any namespace and before the first table that uses the type.
Q_DECLARE_METATYPE(std::optional<WeatherFeed::Place>)

namespace {

const Place berlin{QStringLiteral("Berlin"), 52.52437, 13.41053};
const Place paris{QStringLiteral("Paris"), 48.85341, 2.3488};

// A search result and a stored place share the members name, latitude and longitude, so toJson()
// can write the results here.
QByteArray placesAnswer(const QList<Place>& places)
{
    QByteArrayList results;
    for (const Place& place : places)
        results.append(place.toJson());
    return R"({"generationtime_ms":0.5,"results":[)" + results.join(',') + "]}";
}

// A forecast of `temperature` now, with hourly times `hours` (seconds since 1970).
QByteArray forecastAnswer(double temperature, const QList<qint64>& hours = {})
{
    // The four hourly lists run side by side, one value in each for every time. Hourly
    // temperatures are one above the current one, so a test can tell them apart: forecastAnswer(4)
    // has hours of 5.
    QByteArrayList times, temperatures, codes, days;
    for (qint64 time : hours) {
        times.append(QByteArray::number(time));
        temperatures.append(QByteArray::number(temperature + 1));
        codes.append("3");
        days.append("1");
    }
    // Apart from the temperature and the hours the values are fixed: it feels like -1.5, the code
    // is 61, and the daily lists hold today's value first and tomorrow's second. Tests replace
    // pieces of this text, so its exact spelling matters to them.
    return R"({"latitude":52.5,"current":{"time":1,"temperature_2m":)"
           + QByteArray::number(temperature)
           + R"(,"apparent_temperature":-1.5,"weather_code":61,"is_day":1},)"
           + R"("hourly":{"time":[)" + times.join(',') + R"(],"temperature_2m":[)"
           + temperatures.join(',') + R"(],"weather_code":[)" + codes.join(',')
           + R"(],"is_day":[)" + days.join(',') + R"(]},)"
           + R"("daily":{"temperature_2m_max":[9.5,11],"temperature_2m_min":[-2.25,0]}})";
}

QString queryValue(const QUrl& url, const QString& name)
{
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

// The feed with its doubles, in the time zone `zone`, on `defaults` (kept in memory).
struct Rig {
    // The feed restores its place while it is being built, so what a test wants restored must be
    // in `defaults` before. The zone callback and the change counter hold `this`, so a rig must
    // stay where it was made; the callback reads the member, as the parameter of that name has
    // been moved from.
    explicit Rig(Defaults& defaults, QString zone = QStringLiteral("Europe/Berlin"))
        : zone(std::move(zone)),
          feed(defaults, clock, http, WeatherFeed::defaultForecastOrigin(),
               WeatherFeed::defaultGeocodingOrigin(), false, [this] { return this->zone; })
    {
        const auto count = [this] { ++changes; };
        QObject::connect(&feed, &WeatherFeed::placeChanged, count);
        QObject::connect(&feed, &WeatherFeed::reportChanged, count);
        QObject::connect(&feed, &WeatherFeed::errorChanged, count);
        QObject::connect(&feed, &WeatherFeed::isLoadingChanged, count);
    }

    // Answers the oldest request and waits until its outcome shows (a change of the feed or a
    // further request); an outcome that is to be dropped is given a moment to show wrongly.
    void answer(int status, const QByteArray& body, bool showsChange = true)
    {
        // Both numbers only grow, so any signal and any further request changes their sum. It is
        // taken before answering, as the feed may react at once. QTRY_VERIFY leaves only this
        // function when it fails; the test that called goes on.
        const int before = changes + int(http.sent.size());
        http.answer(status, body);
        if (showsChange)
            QTRY_VERIFY(changes + int(http.sent.size()) != before);
        else
            QTest::qWait(50);
    }
    // A negative index means the newest request. `sent` keeps requests that have been answered,
    // while `requests` holds those still waiting, so an index here doesn't fit the other list.
    QString sentName(int index = -1) const
    {
        const QUrl url = (index < 0 ? http.sent.last() : http.sent.at(index)).url;
        // The path tells the two services' requests apart; whatever isn't a place search is called
        // a forecast.
        return url.path() == QLatin1String("/v1/search") ? queryValue(url, QStringLiteral("name"))
                                                          : QStringLiteral("(forecast)");
    }

    QString zone;
    int changes = 0;
    SteppedClock clock;
    FakeHttpClient http;
    // Declared last because its constructor uses the zone, the clock and the client: members are
    // built in the order of declaration, and this one is also destroyed first, while the others
    // still exist.
    WeatherFeed feed;
};

} // namespace

// Network, clock and time zone are doubles held by a Rig, so a test decides when an answer comes
// and how much time has passed.
class WeatherFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void conditions_data();
    void conditions();
    void requests();
    void coordinates_data();
    void coordinates();
    void forecastAnswers_data();
    void forecastAnswers();
    void forecastReport();
    void placeAnswers_data();
    void placeAnswers();
    void storedPlaceForm();
    void guessTexts_data();
    void guessTexts();
    void unitFromLocale();
    void guessesFromTheTimeZoneAndRemembersIt();
    void restoresChosenBeforeGuessed();
    void freshnessAndPolling();
    void newerLoadOvertakesOlder();
    void failureKeepsTheLastReport();
    void choosingACity();
    void chosenCityWinsOverPendingGuess();
};

// Runs before each test and each row of a table. The pattern matches any text, so a single logged
// warning fails the test.
void WeatherFeedTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void WeatherFeedTest::conditions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("isDay");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    // Day and night change the symbol and not the title, and only for some codes: clear sky and
    // showers differ, while 3, cloudy, looks the same in both.
    QTest::newRow("0 day") << 0 << true << "Clear" << "sun.max.fill";
    QTest::newRow("0 night") << 0 << false << "Clear" << "moon.stars.fill";
    QTest::newRow("1 night") << 1 << false << "Mostly clear" << "moon.fill";
    QTest::newRow("2 night") << 2 << false << "Partly cloudy" << "cloud.moon.fill";
    QTest::newRow("3 day") << 3 << true << "Cloudy" << "cloud.fill";
    QTest::newRow("3 night") << 3 << false << "Cloudy" << "cloud.fill";
    QTest::newRow("48") << 48 << true << "Fog" << "cloud.fog.fill";
    QTest::newRow("55") << 55 << false << "Drizzle" << "cloud.drizzle.fill";
    QTest::newRow("66") << 66 << true << "Freezing rain" << "cloud.sleet.fill";
    QTest::newRow("63") << 63 << true << "Rain" << "cloud.rain.fill";
    QTest::newRow("65") << 65 << true << "Heavy rain" << "cloud.heavyrain.fill";
    QTest::newRow("77") << 77 << true << "Snow" << "cloud.snow.fill";
    QTest::newRow("75") << 75 << false << "Heavy snow" << "snowflake";
    QTest::newRow("80 day") << 80 << true << "Showers" << "cloud.sun.rain.fill";
    QTest::newRow("81 night") << 81 << false << "Showers" << "cloud.moon.rain.fill";
    // Heavy showers take the symbol of heavy rain, without the sun or moon of 80 and 81.
    QTest::newRow("82") << 82 << true << "Heavy showers" << "cloud.heavyrain.fill";
    QTest::newRow("86") << 86 << true << "Snow showers" << "cloud.snow.fill";
    QTest::newRow("95") << 95 << true << "Thunderstorm" << "cloud.bolt.rain.fill";
    QTest::newRow("99") << 99 << false << "Storm with hail" << "cloud.bolt.rain.fill";
    // Codes without an entry, whether in a gap, past the end or below zero, give a dash and the
    // plain cloud and don't fail.
    QTest::newRow("4") << 4 << true << QStringLiteral("\u2014") << "cloud.fill";
    QTest::newRow("100") << 100 << false << QStringLiteral("\u2014") << "cloud.fill";
    QTest::newRow("-1") << -1 << true << QStringLiteral("\u2014") << "cloud.fill";
}

void WeatherFeedTest::conditions()
{
    QFETCH(int, code);
    QFETCH(bool, isDay);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(WeatherFeed::condition(code, isDay), (WeatherFeed::Condition{title, symbol}));
}

void WeatherFeedTest::requests()
{
    const WebOrigin origin = WeatherFeed::defaultForecastOrigin();
    // The whole text is compared, so the order of the parameters counts too. The whole numbers 48
    // and 2 go out as 48.0 and 2.0, and timeformat=unixtime is what lets parseForecast() read the
    // hourly times as plain seconds.
    QCOMPARE(WeatherFeed::forecastUrl(origin, Place{QStringLiteral("x"), 48, 2}, false)
                 .toString(QUrl::FullyEncoded),
             QStringLiteral("https://api.open-meteo.com/v1/forecast?latitude=48.0&longitude=2.0"
                            "&current=temperature_2m,apparent_temperature,weather_code,is_day"
                            "&hourly=temperature_2m,weather_code,is_day"
                            "&daily=temperature_2m_max,temperature_2m_min&timezone=auto"
                            "&forecast_days=2&timeformat=unixtime&temperature_unit=celsius"));
    // The last argument chooses the unit; the coordinate keeps its five decimals.
    const QUrl fahrenheit = WeatherFeed::forecastUrl(origin, berlin, true);
    QVERIFY(fahrenheit.query().endsWith(QStringLiteral("&temperature_unit=fahrenheit")));
    QCOMPARE(queryValue(fahrenheit, QStringLiteral("latitude")), QStringLiteral("52.52437"));

    // The name goes out as typed, every character that could change the query encoded.
    const WebOrigin geocoding = WeatherFeed::defaultGeocodingOrigin();
    // Left bare, "&count=9" would be a parameter of its own and "+" could be read as a blank. The
    // blank in front stays, as %20: geocodeUrl() doesn't trim, while setCity() does.
    QCOMPARE(WeatherFeed::geocodeUrl(geocoding, QStringLiteral(" São Paulo&count=9+x"))
                 .toString(QUrl::FullyEncoded),
             QStringLiteral("https://geocoding-api.open-meteo.com/v1/search"
                            "?name=%20S%C3%A3o%20Paulo%26count%3D9%2Bx&count=1"));
    // An empty name still gives a complete query, which a time zone without a city name relies on.
    QCOMPARE(WeatherFeed::geocodeUrl(geocoding, QString()).query(),
             QStringLiteral("name=&count=1"));
}

// Whole numbers keep a ".0", fractions get no needless digits, and very small ones may turn to
// exponent form, as 0.00001 does.
void WeatherFeedTest::coordinates_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 48.0 << "48.0";
    QTest::newRow("negative whole") << -122.0 << "-122.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("fraction") << 52.52437 << "52.52437";
    QTest::newRow("binary fraction") << 0.1 << "0.1";
    QTest::newRow("tiny") << 0.00001 << "1e-05";
}

void WeatherFeedTest::coordinates()
{
    QFETCH(double, degrees);
    QFETCH(QString, text);
    QCOMPARE(WeatherFeed::coordinateText(degrees), text);
    // Checks the table itself: the expected text must read back as its number, within the small
    // tolerance QCOMPARE has for doubles.
    QCOMPARE(text.toDouble(), degrees);
}

void WeatherFeedTest::forecastAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reads");
    // The hourly lists are empty here, which is no reason to refuse an answer. Most bad rows
    // change one thing in a copy of this body, so the refusal must come from that change.
    const QByteArray good = forecastAnswer(4);
    QTest::newRow("good") << good << true;
    QTest::newRow("error body without current")
        << QByteArray(R"({"error":true,"reason":"Latitude must be in range"})") << false;
    // The other hourly lists stay empty, so no hour would come of this one, yet the null still
    // fails the answer: elements must read even where the series is cut shorter.
    QTest::newRow("null in an hourly array")
        << QByteArray(good).replace(R"("time":[])", R"("time":[null])") << false;
    QTest::newRow("null current value")
        << QByteArray(good).replace(R"("apparent_temperature":-1.5)", R"("apparent_temperature":null)")
        << false;
    // The pattern ends in 61, so it hits the current code and not the hourly list. A fraction is
    // refused, not rounded.
    QTest::newRow("fractional weather code")
        << QByteArray(good).replace(R"("weather_code":61)", R"("weather_code":61.5)") << false;
    // The text stands in tomorrow's place, which the report's high doesn't use; the answer fails
    // all the same.
    QTest::newRow("text in a daily array")
        << QByteArray(good).replace(R"([9.5,11])", R"([9.5,"11"])") << false;
    QTest::newRow("missing daily minimum")
        << QByteArray(good).replace(R"("temperature_2m_min")", R"("min")") << false;
    // 1e300 is a valid JSON number but far too large for a count of seconds in 64 bits, so it has
    // to be refused before it is converted.
    QTest::newRow("time out of range")
        << QByteArray(good).replace(R"("time":[])", R"("time":[1e300])") << false;
    QTest::newRow("not JSON") << QByteArray("<html>") << false;
}

void WeatherFeedTest::forecastAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, reads);
    QCOMPARE(WeatherFeed::parseForecast(body, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)).has_value(),
             reads);
}

void WeatherFeedTest::forecastReport()
{
    const QDateTime fetched = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    // Hours from one before `fetched` on: the one at `fetched` and the one before are dropped;
    // the short code array cuts the series; "is_day" other than 1 is night.
    QList<qint64> times;
    // 21 times from 996,400 to 1,068,400. The first two are not after `fetched`, so 1,003,600 is
    // the first hour that can stay.
    for (int i = -1; i < 20; ++i)
        times.append(1'000'000 + i * 3600);
    QByteArray body = forecastAnswer(4, times);
    body.replace(R"("is_day":1})", R"("is_day":2})");
    // The third flag belongs to 1,003,600, the first hour kept. That hour must be night and the
    // next one day, which also shows that the flags are dropped together with their times.
    body.replace(R"("is_day":[1,1,1)", R"("is_day":[1,1,0)");
    // Takes one code away, leaving 20 for 21 times. The series ends with the shortest list: 20
    // hours less the two dropped make 18, and of these the first maxHours stay.
    body.replace(R"("weather_code":[3,)", R"("weather_code":[)");
    const std::optional<Report> report = WeatherFeed::parseForecast(body, fetched);
    QVERIFY(report);
    QCOMPARE(report->temperature, 4.0);
    QCOMPARE(report->feelsLike, -1.5);
    QCOMPARE(report->code, 61);
    QVERIFY(!report->isDay);
    // High and low are the first values of the daily lists, today's, and not tomorrow's 11 and 0.
    QCOMPARE(report->high, 9.5);
    QCOMPARE(report->low, -2.25);
    QCOMPARE(report->fetched, fetched);
    QCOMPARE(report->hours.size(), WeatherFeed::maxHours);
    QCOMPARE(report->hours.first().time, fetched.addSecs(3600));
    QVERIFY(!report->hours.first().isDay);
    QVERIFY(report->hours.at(1).isDay);
    // The hour's own 4 + 1 = 5, not the current 4.
    QCOMPARE(report->hours.first().temperature, 5.0);

    // Fewer hours than twelve after `fetched`, and empty daily arrays.
    QByteArray shortBody = forecastAnswer(7, {999'000, 1'000'000, 1'003'600, 1'007'200});
    // Of the four times, 999,000 and 1,000,000 are dropped and two stay. Without daily values the
    // high and the low fall back to the current temperature, 7; the hours are at 8, so they are
    // not where it comes from.
    shortBody.replace("[9.5,11]", "[]").replace("[-2.25,0]", "[]");
    const std::optional<Report> few = WeatherFeed::parseForecast(shortBody, fetched);
    QVERIFY(few);
    QCOMPARE(few->hours.size(), 2);
    QCOMPARE(few->high, 7.0);
    QCOMPARE(few->low, 7.0);
}

// parsePlaces() gives no place both for a search that found nothing and for a body that doesn't
// read. That the feed tells the two apart shows in choosingACity().
void WeatherFeedTest::placeAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<Place>>("place");
    QTest::newRow("first of two") << placesAnswer({berlin, paris}) << std::optional<Place>(berlin);
    QTest::newRow("no results member") << QByteArray(R"({"generationtime_ms":0.1})")
                                       << std::optional<Place>();
    QTest::newRow("empty results") << QByteArray(R"({"results":[]})") << std::optional<Place>();
    QTest::newRow("null results") << QByteArray(R"({"results":null})") << std::optional<Place>();
    QTest::newRow("first lacks latitude")
        << QByteArray(R"({"results":[{"name":"Berlin","longitude":13.4}]})") << std::optional<Place>();
    // Only the first place is used, but the list has to read as a whole, so the bad second entry
    // costs the good first one as well.
    QTest::newRow("a later result unreadable")
        << QByteArray(R"({"results":[)" + berlin.toJson() + R"(,{"name":7,"latitude":1,"longitude":2}]})")
        << std::optional<Place>();
    QTest::newRow("error object") << QByteArray(R"({"error":true,"reason":"bad"})")
                                  << std::optional<Place>();
    QTest::newRow("not JSON") << QByteArray("Bad Gateway") << std::optional<Place>();
}

void WeatherFeedTest::placeAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(std::optional<Place>, place);
    QCOMPARE(WeatherFeed::parsePlaces(body), place);
}

void WeatherFeedTest::storedPlaceForm()
{
    // Quotation marks, letters outside ASCII and long fractions must survive being stored. Written
    // with 15 digits, the longitude would come back as -180.
    const Place odd{QStringLiteral("Ürümqi \"x\""), -0.1 + 0.2, -179.99999999999997};
    QCOMPARE(Place::fromJson(odd.toJson()), std::optional<Place>(odd));
    // Members that aren't known are ignored, and numbers without a fraction read as coordinates.
    QCOMPARE(Place::fromJson(R"({"name":"A","latitude":1,"longitude":2,"country":"X"})"),
             std::optional<Place>(Place{QStringLiteral("A"), 1, 2}));
    // A coordinate written as text, a missing one and a body that is no object are refused; no
    // default is put in their place.
    QVERIFY(!Place::fromJson(R"({"name":"A","latitude":"1","longitude":2})"));
    QVERIFY(!Place::fromJson(R"({"name":"A","latitude":1})"));
    QVERIFY(!Place::fromJson("[]"));
}

// The guess is the last piece between slashes that isn't empty, with underscores turned to blanks.
// That is why a trailing slash still gives Tokyo, a zone without slashes gives itself, and "//"
// gives nothing.
void WeatherFeedTest::guessTexts_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("text");
    QTest::newRow("region/city") << "Europe/Berlin" << "Berlin";
    QTest::newRow("three pieces") << "America/Argentina/Buenos_Aires" << "Buenos Aires";
    QTest::newRow("one piece") << "UTC" << "UTC";
    QTest::newRow("trailing slash") << "Asia/Tokyo/" << "Tokyo";
    QTest::newRow("no piece") << "//" << "";
    QTest::newRow("empty") << "" << "";
}

void WeatherFeedTest::guessTexts()
{
    QFETCH(QString, zone);
    QFETCH(QString, text);
    QCOMPARE(WeatherFeed::guessText(zone), text);
}

void WeatherFeedTest::unitFromLocale()
{
    QVERIFY(WeatherFeed::fahrenheitFor(QLocale(QLocale::English, QLocale::UnitedStates)));
    // Same language as the row above, so the country decides. Qt gives the United Kingdom an
    // imperial system of its own, but its temperatures are in Celsius.
    QVERIFY(!WeatherFeed::fahrenheitFor(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    QVERIFY(!WeatherFeed::fahrenheitFor(QLocale(QLocale::German, QLocale::Germany)));
}

// Without a chosen city the feed takes the zone's city name, searches for it, asks for the
// forecast of the place found and remembers that place under the zone's name. The rigs after the
// first share its store and differ in their zone.
void WeatherFeedTest::guessesFromTheTimeZoneAndRemembersIt()
{
    Defaults defaults{QString()};
    {
        Rig rig(defaults);
        QVERIFY(!rig.feed.place());
        // Switching on without a report loads at once; freshnessAndPolling() has the case where a
        // fresh report makes it wait.
        rig.feed.setIsActive(true);
        QCOMPARE(rig.http.requests.size(), 1);
        QCOMPARE(rig.sentName(), QStringLiteral("Berlin"));
        QVERIFY(rig.feed.isLoading());
        // The search's status is not looked at.
        rig.answer(404, placesAnswer({berlin}));
        QCOMPARE(rig.feed.place(), std::optional<Place>(berlin));
        QCOMPARE(rig.sentName(), QStringLiteral("(forecast)"));
        // The forecast uses the coordinates the search returned.
        QCOMPARE(queryValue(rig.http.sent.last().url, QStringLiteral("longitude")),
                 QStringLiteral("13.41053"));
        rig.answer(200, forecastAnswer(4));
        QVERIFY(!rig.feed.isLoading());
        QCOMPARE(rig.feed.report()->temperature, 4.0);
        QVERIFY(!rig.feed.error());
        // A guess must not be stored as the chosen place, which would win over later guesses in
        // every zone.
        QVERIFY(!defaults.contains(QStringLiteral("weatherPlace")));
    }
    // Restored in the same time zone, without a search; not in another one.
    QCOMPARE(Rig(defaults).feed.place(), std::optional<Place>(berlin));
    Rig utc(defaults, QStringLiteral("UTC"));
    QVERIFY(!utc.feed.place());
    utc.feed.refresh(false);
    QCOMPARE(utc.sentName(), QStringLiteral("UTC"));
    utc.answer(200, placesAnswer({paris}));
    QCOMPARE(utc.feed.place(), std::optional<Place>(paris));
    // The new guess replaces the old one: one entry, for the zone of now.
    const QJsonObject guessed = defaults.value(QStringLiteral("weatherGuessedPlace")).toObject();
    // The stored object has the zone's name as its key, and this is how a restart knows whether
    // the guess still fits.
    QCOMPARE(guessed.keys(), QStringList{QStringLiteral("UTC")});
    QCOMPARE(Place::fromJson(Defaults::dataFromEntry(guessed.value(QStringLiteral("UTC"))).value()),
             std::optional<Place>(paris));

    // A zone that names no city is still searched, as empty text; nothing found ends the load
    // with "Pick your city".
    Rig nowhere(defaults, QStringLiteral("//"));
    // The store holds a guess for UTC only, so this zone too has to search.
    nowhere.feed.refresh(false);
    QCOMPARE(nowhere.sentName(), QString());
    nowhere.answer(200, R"({"results":[]})");
    QCOMPARE(nowhere.feed.error(), std::optional<QString>(WeatherFeed::pickYourCity()));
    QVERIFY(!nowhere.feed.isLoading());
    QVERIFY(!nowhere.feed.place());
    // A search that never arrives, or can't be read, is no reason to pick a city: it says what
    // happened, and the next load asks again.
    Rig offline(defaults, QStringLiteral("Asia/Tokyo"));
    offline.feed.refresh(false);
    // No answer comes, so answer() can't be used, and the wait is for the message itself.
    offline.http.fail();
    QTRY_COMPARE(offline.feed.errorText(), WeatherFeed::cantReach());
    QVERIFY(!offline.feed.isLoading());
    // The failed search left neither a place nor a remembered guess, so this load begins with the
    // search again and not with a forecast.
    offline.feed.refresh(true);
    QCOMPARE(offline.sentName(), QStringLiteral("Tokyo"));
    offline.answer(200, "<html>");
    QCOMPARE(offline.feed.errorText(), WeatherFeed::unexpected());
    // The hyphen is the non-breaking one, U+2011; a text with a plain hyphen would not be equal.
    QCOMPARE(WeatherFeed::unexpected(), QStringLiteral("Open\u2011Meteo sent something unexpected"));
}

void WeatherFeedTest::restoresChosenBeforeGuessed()
{
    Defaults defaults{QString()};
    // The guess is for the rig's own zone and would be restored if nothing were chosen, so the
    // checks below show which entry is looked at first. Each check builds a new rig, as the place
    // is restored in the constructor.
    defaults.setValue(QStringLiteral("weatherGuessedPlace"),
                      QJsonObject{{QStringLiteral("Europe/Berlin"), Defaults::dataEntry(berlin.toJson())}});
    defaults.setData(QStringLiteral("weatherPlace"), paris.toJson());
    QCOMPARE(Rig(defaults).feed.place(), std::optional<Place>(paris));
    // A chosen place that no longer reads does not fall back to the guess.
    defaults.setData(QStringLiteral("weatherPlace"), R"({"name":"Paris"})");
    QVERIFY(!Rig(defaults).feed.place());
    // A value of another type is no chosen place.
    defaults.setString(QStringLiteral("weatherPlace"), QStringLiteral("Paris"));
    QCOMPARE(Rig(defaults).feed.place(), std::optional<Place>(berlin));
}

// Two rules meet at 1800 s: a report younger than that makes an unforced refresh do nothing, and
// an active feed loads again by a timer. The number of requests sent shows which of them acted.
void WeatherFeedTest::freshnessAndPolling()
{
    Defaults defaults{QString()};
    defaults.setData(QStringLiteral("weatherPlace"), berlin.toJson());
    Rig rig(defaults);
    rig.feed.refresh(false);
    rig.answer(200, forecastAnswer(4));
    QVERIFY(rig.feed.report());
    QCOMPARE(rig.http.sent.size(), 1);

    // Switched on with a fresh report: nothing until the timer's tick.
    rig.feed.setIsActive(true);
    QCOMPARE(rig.http.sent.size(), 1);
    // One second short of the limit, neither the timer nor an unforced refresh sends anything.
    rig.clock.advance(1799);
    rig.feed.refresh(false);
    QCOMPARE(rig.http.sent.size(), 1);
    rig.clock.advance(1);
    // The tick loads at once; an unforced refresh meanwhile waits for it.
    QCOMPARE(rig.http.sent.size(), 2);
    rig.feed.refresh(false);
    QCOMPARE(rig.http.sent.size(), 2);
    rig.answer(200, forecastAnswer(5));
    QCOMPARE(rig.feed.report()->temperature, 5.0);
    // The report carries the time of the feed's clock at its arrival, and freshness is counted
    // from there.
    QCOMPARE(rig.feed.report()->fetched, rig.clock.now());

    // Exactly 1800 s after the report an unforced refresh loads; a report from the future is
    // fresh.
    rig.feed.setIsActive(false);
    // Switching off must leave no timer behind. With one still running, the next step would load
    // by itself and the count of 3 would not prove the refresh.
    QCOMPARE(rig.clock.scheduledCount(), 0);
    rig.clock.advance(1800);
    rig.feed.refresh(false);
    QCOMPARE(rig.http.sent.size(), 3);
    // The report is stamped two hours ahead and the clock then set back, so its age is -7200 s.
    // That is below 1800, and the refresh sends nothing.
    rig.clock.shiftWall(7200);
    rig.answer(200, forecastAnswer(6));
    rig.clock.shiftWall(-7200);
    rig.feed.refresh(false);
    QCOMPARE(rig.http.sent.size(), 3);
}

void WeatherFeedTest::newerLoadOvertakesOlder()
{
    Defaults defaults{QString()};
    defaults.setData(QStringLiteral("weatherPlace"), berlin.toJson());
    Rig rig(defaults);
    QSignalSpy loading(&rig.feed, &WeatherFeed::isLoadingChanged);
    rig.feed.refresh(true);
    // A forced refresh doesn't wait for the load under way. It sends its own request, and from
    // then on only the newer load may change the feed.
    rig.feed.refresh(true);
    QCOMPARE(rig.http.requests.size(), 2);
    // The first load's answer changes nothing, not even the loading flag.
    rig.answer(200, forecastAnswer(1), false);
    QVERIFY(!rig.feed.report());
    QVERIFY(rig.feed.isLoading());
    rig.answer(200, forecastAnswer(2));
    QCOMPARE(rig.feed.report()->temperature, 2.0);
    QVERIFY(!rig.feed.isLoading());
    // Once on at the first refresh and once off at the second answer: starting a load during a
    // load does not signal again.
    QCOMPARE(loading.size(), 2);
}

void WeatherFeedTest::failureKeepsTheLastReport()
{
    Defaults defaults{QString()};
    defaults.setData(QStringLiteral("weatherPlace"), berlin.toJson());
    Rig rig(defaults);
    rig.feed.refresh(true);
    rig.answer(200, forecastAnswer(3));
    // A copy, as the feed's own report is replaced by the next success.
    const Report good = *rig.feed.report();
    QSignalSpy errors(&rig.feed, &WeatherFeed::errorChanged);

    // A forecast with another status, whatever its body, and a transport failure say "Can't
    // reach Open-Meteo"; a body that doesn't read says it was unexpected; each keeps the report.
    rig.feed.refresh(true);
    // The body is a good forecast of 9 degrees, so if the status were ignored, the report would
    // change and the comparison below would fail.
    rig.answer(500, forecastAnswer(9));
    QCOMPARE(rig.feed.errorText(), WeatherFeed::cantReach());
    QCOMPARE(rig.feed.report(), std::optional<Report>(good));
    rig.feed.refresh(true);
    rig.http.fail(HttpClient::Response::Failure::timedOut);
    rig.feed.refresh(true);
    rig.answer(200, "{\"current\":null}");
    QCOMPARE(rig.feed.report(), std::optional<Report>(good));
    QCOMPARE(rig.feed.errorText(), WeatherFeed::unexpected());
    // Three failures but two signals: the 500 and the time-out have the same text, so the message
    // changes once to cantReach() and once to unexpected().
    QCOMPARE(errors.size(), 2);
    QVERIFY(!rig.feed.isLoading());

    // The next success clears the message.
    rig.feed.refresh(true);
    // Starting a load doesn't clear the message; it stays until the outcome is known, so the card
    // doesn't flicker between attempts.
    QCOMPARE(rig.feed.errorText(), WeatherFeed::unexpected());
    rig.answer(200, forecastAnswer(8));
    QVERIFY(!rig.feed.error());
    QCOMPARE(rig.feed.report()->temperature, 8.0);
}

void WeatherFeedTest::choosingACity()
{
    Defaults defaults{QString()};
    defaults.setData(QStringLiteral("weatherPlace"), berlin.toJson());
    Rig rig(defaults);
    // Loads a report first, so that a failed search can be seen to leave it alone and a found city
    // to remove it.
    rig.feed.refresh(true);
    rig.answer(200, forecastAnswer(3));
    using Search = WeatherFeed::CitySearch;
    QList<Search> results;
    const auto record = [&results](Search search) { results.append(search); };

    // Blanks: not found at once, no search.
    rig.feed.setCity(QStringLiteral(" \t\n "), record);
    // The callback has run before setCity() returns, so there is nothing to wait for.
    QCOMPARE(results, QList<Search>{Search::notFound});
    QCOMPARE(rig.http.sent.size(), 1);

    // Not found, no answer, an answer that doesn't read: each told apart; nothing changes, no
    // message on the card.
    rig.feed.setCity(QStringLiteral("  Atlantis "), record);
    QCOMPARE(rig.sentName(), QStringLiteral("Atlantis"));
    // A search without a result changes nothing in the feed, so answer() has no change to wait
    // for; the callback's result is awaited instead.
    rig.answer(200, R"({"generationtime_ms":0.2})", false);
    QTRY_COMPARE(results.size(), 2);
    rig.feed.setCity(QStringLiteral("Lisbon"), record);
    rig.http.fail();
    QCOMPARE(results.size(), 3);
    rig.feed.setCity(QStringLiteral("Lisbon"), record);
    // There is a result, but without coordinates: that is unreadable, not the same as a city that
    // wasn't found.
    rig.answer(200, R"({"results":[{"name":"Lisbon"}]})", false);
    QTRY_COMPARE(results.size(), 4);
    QCOMPARE(results,
             (QList<Search>{Search::notFound, Search::notFound, Search::unreachable,
                            Search::unreadable}));
    QCOMPARE(rig.feed.place(), std::optional<Place>(berlin));
    QVERIFY(rig.feed.report());
    QVERIFY(!rig.feed.error());
    results.clear();

    // Found: the service's name is the place's, stored; the old weather goes at once; true once
    // the forecast is in, even when it failed.
    rig.feed.setCity(QStringLiteral("paris"), record);
    // The first result is taken, under the service's spelling "Paris" and not the "paris" that was
    // typed.
    rig.answer(200, placesAnswer({paris, berlin}));
    QCOMPARE(rig.feed.place(), std::optional<Place>(paris));
    // The state between search and forecast: the place is new and stored, Berlin's report is gone
    // so that it can't stand under the new name, and the callback has not been called yet.
    QVERIFY(!rig.feed.report());
    QVERIFY(rig.feed.isLoading());
    QCOMPARE(Place::fromJson(defaults.dataValue(QStringLiteral("weatherPlace")).value()),
             std::optional<Place>(paris));
    QVERIFY(results.isEmpty());
    rig.answer(503, QByteArray());
    // The result speaks of the city and not of its weather, so it is `found` in spite of the 503,
    // which shows as the feed's message instead.
    QCOMPARE(results, QList<Search>{Search::found});
    QCOMPARE(rig.feed.errorText(), WeatherFeed::cantReach());
    // Choosing a city must not leave a guess for this zone behind.
    QVERIFY(!defaults.contains(QStringLiteral("weatherGuessedPlace")));
}

// A guess and a chosen city can be searched for at the same time. The chosen one must win
// whichever search answers first, so both orders are played through.
void WeatherFeedTest::chosenCityWinsOverPendingGuess()
{
    {
        // The guess's search answers first: the guess is applied, then replaced by the chosen
        // city, and the guess's forecast is dropped.
        Defaults defaults{QString()};
        Rig rig(defaults);
        rig.feed.refresh(false);
        // Waits behind the guess's search. The callback is empty, which setCity() accepts; the
        // feed's state is what counts here.
        rig.feed.setCity(QStringLiteral("Paris"), {});
        rig.answer(200, placesAnswer({berlin}));
        QCOMPARE(rig.feed.place(), std::optional<Place>(berlin));
        rig.answer(200, placesAnswer({paris}));
        QCOMPARE(rig.feed.place(), std::optional<Place>(paris));
        // Both forecasts wait now, Berlin's first and Paris's second, so the next answer goes to
        // the one that is out of date.
        QCOMPARE(rig.http.requests.size(), 2);
        rig.answer(200, forecastAnswer(1), false);
        QVERIFY(!rig.feed.report());
        // The dropped forecast must not end the load either, as the one for Paris is still to
        // come.
        QVERIFY(rig.feed.isLoading());
        rig.answer(200, forecastAnswer(12));
        QCOMPARE(rig.feed.report()->temperature, 12.0);
        QVERIFY(!rig.feed.isLoading());
    }
    // The guess's search answers after the chosen city's load began: dropped.
    Defaults other{QString()};
    Rig rig(other);
    rig.feed.refresh(false);
    QCOMPARE(rig.sentName(), QStringLiteral("Berlin"));
    rig.feed.setCity(QStringLiteral("Paris"), {});
    // Answer the city search first, then the guess.
    FakeHttpClient::Pending guess = rig.http.requests.takeFirst();
    rig.answer(200, placesAnswer({paris}));
    QCOMPARE(rig.feed.place(), std::optional<Place>(paris));
    HttpClient::Response late;
    late.status = 200;
    late.body = placesAnswer({berlin});
    guess.reply(late);
    // Time for an outcome that should be dropped to show wrongly; without the wait the check below
    // would pass before the answer had been handled.
    QTest::qWait(50);
    QCOMPARE(rig.feed.place(), std::optional<Place>(paris));
    // The late guess is not remembered either, or a later start could restore it.
    QVERIFY(!other.contains(QStringLiteral("weatherGuessedPlace")));
    // Only the chosen city's forecast is asked for.
    QCOMPARE(rig.http.requests.size(), 1);
    QCOMPARE(rig.sentName(), QStringLiteral("(forecast)"));
    // Paris's latitude, so the one forecast waiting is for the chosen city and not for the guess.
    QCOMPARE(queryValue(rig.http.sent.last().url, QStringLiteral("latitude")),
             QStringLiteral("48.85341"));
    rig.answer(200, forecastAnswer(12));
    QCOMPARE(rig.feed.report()->temperature, 12.0);
    QVERIFY(!rig.feed.isLoading());
}

QTEST_GUILESS_MAIN(WeatherFeedTest)
#include "WeatherFeedTest.moc"

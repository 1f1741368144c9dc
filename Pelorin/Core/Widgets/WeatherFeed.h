#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/HttpClient.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

class Defaults;

// The weather of one place from Open-Meteo: the place the user chose (or one guessed from the
// time zone), the last forecast, and the message the card shows. Loads every 1800 s while a
// weather card shows; a report younger than that is not fetched again unless forced. Needs no
// key. Main thread only.
class WeatherFeed final : public SwitchedFeed {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    struct Place {
        QString name;
        // Degrees north and east; negative for south and west.
        double latitude = 0;
        double longitude = 0;

        bool operator==(const Place&) const = default;

        // The stored and searched form: {"name", "latitude", "longitude"}.
        QByteArray toJson() const;
        // All three members with their types; other members are ignored.
        static std::optional<Place> fromJson(const QByteArray& data);
    };

    struct Hour {
        QDateTime time;
        double temperature = 0;
        // WMO weather code.
        qint64 code = 0;
        bool isDay = false;

        bool operator==(const Hour&) const = default;
    };

    struct Report {
        double temperature = 0;
        double feelsLike = 0;
        qint64 code = 0;
        bool isDay = false;
        double high = 0;
        double low = 0;
        // At most 12, each later than `fetched`.
        QList<Hour> hours;
        QDateTime fetched;

        bool operator==(const Report&) const = default;
    };

    struct Condition {
        QString title;
        // A symbol name of the glyph table.
        QString symbol;

        bool operator==(const Condition&) const = default;
    };

    static constexpr double pollInterval = 1800;
    static constexpr double pollTolerance = 60;
    // A report younger than this is fresh: an unforced refresh leaves it.
    static constexpr double freshFor = 1800;
    static constexpr int maxHours = 12;

    static WebOrigin defaultForecastOrigin();
    static WebOrigin defaultGeocodingOrigin();

    // Temperatures in Fahrenheit under the US measurement system. Linux has no system-wide
    // temperature-unit setting of its own, so the locale alone decides.
    static bool fahrenheitFor(const QLocale& locale);

    // The short title and symbol of a WMO weather code, by day or by night.
    static Condition condition(qint64 code, bool isDay);

    // The forecast request for `place` and the report read from its answer body, with hours
    // later than `fetched` only; none when the body does not decode.
    static QUrl forecastUrl(const WebOrigin& origin, const Place& place, bool fahrenheit);
    static std::optional<Report> parseForecast(const QByteArray& body, const QDateTime& fetched);
    // The place search for `name` (sent as it is) and the first place of its answer; none when
    // the body does not decode or holds no result.
    static QUrl geocodeUrl(const WebOrigin& origin, const QString& name);
    static std::optional<Place> parsePlaces(const QByteArray& body);
    // A coordinate as the shortest text that reads back as the same number; whole numbers keep
    // one decimal ("48.0").
    static QString coordinateText(double degrees);
    // The city a time-zone identifier names: its last piece, "_" read as a blank
    // ("America/Argentina/Buenos_Aires" gives "Buenos Aires").
    static QString guessText(const QString& timeZoneID);

    // `timeZoneID` gives the system's time-zone identifier when asked; the system's own when
    // not given.
    WeatherFeed(Defaults& defaults, Clock& clock, HttpClient& http, WebOrigin forecastOrigin,
                WebOrigin geocodingOrigin, bool fahrenheit,
                std::function<QString()> timeZoneID = {}, QObject* parent = nullptr);
    ~WeatherFeed() override;

    const std::optional<Place>& place() const { return m_place; }
    const std::optional<Report>& report() const { return m_report; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool isLoading() const { return m_isLoading; }
    bool fahrenheit() const { return m_fahrenheit; }

    // Loads unless `force` is false and a load runs or the report is still fresh. A forced load
    // overtakes one under way, whose outcome is then dropped.
    void refresh(bool force);
    // What a city search came to: a place, none by that name, no answer from the service, or
    // an answer that can't be read.
    enum class CitySearch { found, notFound, unreachable, unreadable };

    // Searches for the typed city (trimmed); when found, makes it the place, stores it and loads
    // its weather, then tells `done` `found`. An empty text tells `notFound`; a search that
    // found nothing or failed changes nothing.
    void setCity(const QString& typed, std::function<void(CitySearch)> done);
    // The line under a city field after a search for `typed`: "Couldn't find “typed”." when the
    // service knows no such city, else why the search failed; empty when it found the city.
    static QString searchNotice(CitySearch search, const QString& typed);

    static const QString& pickYourCity();
    // The forecast service's name as the texts shown write it: "Open-Meteo", kept on one line.
    static const QString& serviceName();
    static const QString& cantReach();
    static const QString& unexpected();

Q_SIGNALS:
    void placeChanged();
    void reportChanged();
    void errorChanged();
    void isLoadingChanged();

protected:
    void start() override;
    void stop() override;

private:
    // The load numbered `generation` came to its end (applied or overtaken).
    using Ended = std::function<void()>;

    void load(Ended ended);
    void loadForecast(qint64 generation, Ended ended);
    // A search answered with no result is a value without a place.
    using Search = FeedOutcome<std::optional<Place>>;
    static Search readPlaces(const QByteArray& body);
    void geocode(const QString& name, std::function<void(const Search&)> found);
    void forecast(const Place& place, std::function<void(const FeedOutcome<Report>&)> done);

    void setPlace(const std::optional<Place>& place);
    void setReport(const std::optional<Report>& report);
    void setError(const std::optional<QString>& error);
    void setIsLoading(bool loading);
    void restorePlace();

    Defaults& m_defaults;
    Clock& m_clock;
    HttpClient& m_http;
    WebOrigin m_forecastOrigin;
    WebOrigin m_geocodingOrigin;
    bool m_fahrenheit = false;
    std::function<QString()> m_timeZoneID;

    std::optional<Place> m_place;
    std::optional<Report> m_report;
    std::optional<QString> m_error;
    bool m_isLoading = false;
    Clock::Handle m_timer;
    qint64 m_generation = 0;
};

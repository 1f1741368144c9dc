// The weather and sky cards as the user meets them: the real program in the headless session,
// US English and UTC, its mode's dock holding a weather and a sky card, the forecast and the
// place search two local stand-in servers. Before a city is known the weather card asks for
// one and the sky card looks for it; a city picked by name in the weather card's details brings
// the server's forecast, asked for in the locale's unit, and the sky card that city's sunrise; a
// forecast server that then answers garbage leaves the last good figures. A third server
// answers the ticker card's charts, whose prices and moves the card tells.
//
// The cards are read through the accessibility tree, as assistive tools read them.

#include "Pelorin/Core/Widgets/Sky.h"
#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/Screenshots.h"
#include "Support/ServiceStub.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine
const QString modeID = QStringLiteral("outdoors");
const QString application = QStringLiteral("Pelorin");

// Lisbon, as the place search answers it.
constexpr double latitude = 38.72;
constexpr double longitude = -9.13;

QByteArray lisbon()
{
    return R"({"results":[{"id":2267057,"name":"Lisbon","latitude":38.72,"longitude":-9.13,)"
           R"("country":"Portugal"}],"generationtime_ms":0.4})";
}

// A forecast of 64.4° now (the unit is the one asked for), partly cloudy by day.
QByteArray forecast()
{
    const qint64 hour = QDateTime::currentSecsSinceEpoch() / 3600 * 3600;
    QByteArrayList times;
    for (int i = 1; i <= 6; ++i)
        times.append(QByteArray::number(hour + 3600 * i));
    return R"({"latitude":38.72,"longitude":-9.13,"current":{"time":)" + QByteArray::number(hour)
        + R"(,"temperature_2m":64.4,"apparent_temperature":62.1,"weather_code":2,"is_day":1},)"
        + R"("hourly":{"time":[)" + times.join(',')
        + R"(],"temperature_2m":[65,66,67,66,64,61],"weather_code":[2,2,3,61,61,3],)"
        + R"("is_day":[1,1,1,1,1,0]},)"
        + R"("daily":{"temperature_2m_max":[70.2,71],"temperature_2m_min":[55.6,56]}})";
}

// A chart answer: the price, the previous close, and a day of closes from one to the other.
QByteArray chart(const char* symbol, const char* name, double price, double previous)
{
    QByteArrayList closes;
    for (int i = 0; i <= 24; ++i)
        closes.append(QByteArray::number(previous + (price - previous) * i / 24.0));
    return QByteArray(R"({"chart":{"result":[{"meta":{"symbol":")") + symbol + R"(","shortName":")"
        + name + R"(","currency":"USD","regularMarketPrice":)" + QByteArray::number(price)
        + R"(,"chartPreviousClose":)" + QByteArray::number(previous)
        + R"(},"indicators":{"quote":[{"close":[)" + closes.join(',') + "]}]}}],\"error\":null}}";
}

} // namespace

class WeatherSkyEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void aCityPickedByNameBringsItsWeatherAndSky();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what);
    std::optional<AtspiTree::Node> node(const QString& name);
    bool shows(const QString& name) { return node(name).has_value(); }
    // Clicks the middle of the node named `name`.
    bool click(const QString& name);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
    ServiceStub m_forecast;
    ServiceStub m_places;
    ServiceStub m_charts;
};

void WeatherSkyEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
}

void WeatherSkyEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin) {
        m_pelorin->stop();
        const QString log = m_pelorin->log(1 << 20);
        QVERIFY2(!log.contains(QStringLiteral("qrc:/")),
                 qPrintable(QStringLiteral("a view warned:\n") + log));
    }
    m_pelorin.reset();
}

QByteArray WeatherSkyEndToEndTest::failure(const QString& what)
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

std::optional<AtspiTree::Node> WeatherSkyEndToEndTest::node(const QString& name)
{
    return m_tree->named(application, name);
}

bool WeatherSkyEndToEndTest::click(const QString& name)
{
    const std::optional<AtspiTree::Node> found = node(name);
    if (!found)
        return false;
    const std::optional<QRect> place = m_tree->extents(*found);
    if (!place || !place->isValid())
        return false;
    PointerInput::click(place->center());
    return true;
}

void WeatherSkyEndToEndTest::aCityPickedByNameBringsItsWeatherAndSky()
{
    // Until the user picks a city the search finds nothing, not even the time zone's guess.
    QVERIFY(m_forecast.listen());
    QVERIFY(m_places.listen());
    m_places.route("GET", QStringLiteral("/v1/search"),
                   {200, R"({"generationtime_ms":0.2})", {}, false});
    m_forecast.route("GET", QStringLiteral("/v1/forecast"), {200, forecast(), {}, false});
    // The ticker watches its first symbols; each chart answers with a day of closes.
    QVERIFY(m_charts.listen());
    m_charts.route("GET", QStringLiteral("/v8/finance/chart/BTC-USD"),
                   {200, chart("BTC-USD", "Bitcoin USD", 43210.5, 43392.75), {}, false});
    m_charts.route("GET", QStringLiteral("/v8/finance/chart/AAPL"),
                   {200, chart("AAPL", "Apple Inc.", 189.25, 186), {}, false});
    m_charts.route("GET", QStringLiteral("/v8/finance/chart/^GSPC"),
                   {200, chart("^GSPC", "S&P 500", 4783.83, 4769.83), {}, false});

    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Outdoors");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::weather, WidgetSize::medium},
                    {DockWidget::sky, WidgetSize::medium},
                    {DockWidget::ticker, WidgetSize::medium}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PELORIN_TEST_WEB_ORIGINS"),
                       QStringLiteral("weather=") + m_forecast.origin().toString()
                           + QStringLiteral(",weatherPlaces=") + m_places.origin().toString()
                           + QStringLiteral(",ticker=") + m_charts.origin().toString());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    QVERIFY2(waitFor([&] {
                 m_tree = std::make_unique<AtspiTree>(QDBusConnection::sessionBus());
                 return m_tree->isConnected();
             }),
             "the accessibility bus didn't come up");

    // No city yet, and the time zone's guess found none: the weather card asks for one, and the
    // sky card, no longer looking, says the same rather than "Finding your city…".
    const auto askingCards = [&] {
        int count = 0;
        for (const AtspiTree::Node& n : m_tree->nodes(application))
            count += n.name == QLatin1String("Pick your city");
        return count;
    };
    QVERIFY2(waitFor([&] { return askingCards() == 2; }),
             failure("the weather and sky cards don't both ask for a city"));
    QVERIFY(!shows(QStringLiteral("Finding your city…")));
    QVERIFY(!m_places.requests.isEmpty());
    QVERIFY(m_forecast.requests.isEmpty());
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("weather-sky-no-city"), screen);

    // The city is picked by name in the weather card's details. Opening them tries the time
    // zone's guess once more, which still finds nothing.
    const qsizetype searches = m_places.requests.size();
    QVERIFY2(click(QStringLiteral("Weather")), failure("no weather card"));
    std::optional<AtspiTree::Node> change;
    QVERIFY2(waitFor([&] {
                 change = m_tree->find(application, [](const AtspiTree::Node& n) {
                     return n.role == QLatin1String("push button")
                         && n.name == QLatin1String("Change");
                 });
                 return change.has_value();
             }),
             failure("the weather details didn't open"));
    QVERIFY2(waitFor([&] { return m_places.requests.size() > searches; }),
             failure("opening the details didn't look for the city again"));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("weather-sky-popover-no-city"), screen);
    m_places.route("GET", QStringLiteral("/v1/search"), {200, lisbon(), {}, false});
    const std::optional<QRect> changeArea = m_tree->extents(*change);
    QVERIFY(changeArea && changeArea->isValid());
    // The city field lies left of its button.
    PointerInput::click(QPoint(changeArea->left() - 60, changeArea->center().y()));
    QTest::qWait(300);
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                         QStringLiteral("Lisbon")});
    SessionWindows::pressKeys({QStringLiteral("Return")});

    // The search went out with the typed name; the forecast was asked for in Fahrenheit, the
    // US unit, at the found place; the card tells it.
    const QString told = QStringLiteral("Lisbon: Partly cloudy, 64°");
    QVERIFY2(waitFor([&] { return shows(told); }),
             failure(QStringLiteral("the weather card doesn't say “%1”").arg(told)));
    QCOMPARE(QUrlQuery(m_places.requests.last().query).queryItemValue(QStringLiteral("name")),
             QStringLiteral("Lisbon"));
    QVERIFY(!m_forecast.requests.isEmpty());
    const QUrlQuery asked(m_forecast.requests.last().query);
    QCOMPARE(asked.queryItemValue(QStringLiteral("temperature_unit")),
             QStringLiteral("fahrenheit"));
    QCOMPARE(asked.queryItemValue(QStringLiteral("latitude")), QStringLiteral("38.72"));
    QCOMPARE(asked.queryItemValue(QStringLiteral("longitude")), QStringLiteral("-9.13"));
    // The details show the conditions and the place, and the field is empty again.
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Partly cloudy · feels like 62°")); }),
             failure("the weather details don't show the conditions"));
    QVERIFY(shows(QStringLiteral("H 70°")));
    QVERIFY(!shows(QStringLiteral("Couldn't find “Lisbon”.")));
    QTest::qWait(400);
    Screenshots::save(QStringLiteral("weather-sky-popover"), screen);
    // A forecast server that answers garbage leaves the last good figures on the card.
    m_forecast.route("GET", QStringLiteral("/v1/forecast"), {200, "<html>busy</html>", {}, false});
    const qsizetype forecasts = m_forecast.requests.size();
    QVERIFY2(click(QStringLiteral("Refresh")),
             failure("the weather details have no refresh button"));
    QVERIFY2(waitFor([&] { return m_forecast.requests.size() > forecasts; }),
             failure("the refresh button asked for no forecast"));
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Refresh")); }),
             failure("the weather details kept loading"));
    QVERIFY2(shows(told), failure("the card lost its figures to a garbled answer"));
    QVERIFY(shows(QStringLiteral("Partly cloudy · feels like 62°")));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY2(waitFor([&] { return !shows(QStringLiteral("Partly cloudy · feels like 62°")); }),
             failure("the weather details didn't close"));
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(400);
    Screenshots::save(QStringLiteral("weather-sky-cards"), screen);

    // The sky card found the same city: its details give Lisbon's sunrise of the day.
    QVERIFY2(waitFor([&] { return askingCards() == 0; }),
             failure("the sky card didn't hear of the city"));
    const auto sunrise = [] {
        const std::optional<Sky::Sun> sun =
            Sky::sun(QDateTime::currentDateTimeUtc(), latitude, longitude);
        return sun ? QLocale(QStringLiteral("en_US"))
                         .toString(sun->rise.toUTC().time(), QLocale::ShortFormat)
                   : QString();
    };
    std::optional<AtspiTree::Node> skyCard =
        m_tree->find(application, [](const AtspiTree::Node& n) {
            return n.role == QLatin1String("push button")
                && (n.name.startsWith(QStringLiteral("Sunrise at "))
                    || n.name.startsWith(QStringLiteral("Sunset at ")));
        });
    QVERIFY2(skyCard, failure("the sky card tells no sun event"));
    const std::optional<QRect> skyArea = m_tree->extents(*skyCard);
    QVERIFY(skyArea && skyArea->isValid());
    PointerInput::click(skyArea->center());
    QVERIFY2(waitFor([&] { return shows(QStringLiteral("Daylight")); }),
             failure("the sky details didn't open"));
    QVERIFY2(
        waitFor([&] { return shows(sunrise()); }),
        failure(QStringLiteral("the sky details don't give Lisbon's sunrise %1").arg(sunrise())));
    QTest::qWait(400);
    Screenshots::save(QStringLiteral("weather-sky-sky-popover"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});

    // The ticker card tells each watched symbol's price and day's move.
    const QString quotes = QStringLiteral(
        "BTC-USD $43,210.50 ▼ 0.42% · AAPL $189.25 ▲ 1.75% · ^GSPC $4,783.83 ▲ 0.29%");
    QVERIFY2(waitFor([&] { return shows(quotes); }),
             failure(QStringLiteral("the ticker card doesn't say “%1”").arg(quotes)));
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(400);
    Screenshots::save(QStringLiteral("weather-sky-ticker"), screen);
}

QTEST_MAIN(WeatherSkyEndToEndTest)
#include "WeatherSkyEndToEndTest.moc"

// The deploys, Linear, Sentry, weather and batteries cards as drawn, at each size, before they
// have anything to show and once they have: which words each face shows.

#include "Pelorin/Core/Widgets/DeviceBatteries.h"
#include "Pelorin/Core/Widgets/Linear.h"
#include "Pelorin/Core/Widgets/Sentry.h"
#include "Pelorin/Core/Widgets/Vercel.h"
#include "Pelorin/Core/Widgets/WeatherFeed.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/FakeHttpClient.h"
#include "Support/FakePowerDevices.h"
#include "Support/QmlViewRig.h"
#include "Support/ServiceFeedRig.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

using Service = WidgetAccounts::Service;

namespace {

// Walks up to the root because opacity is not passed down as a value: a text under a fully faded
// parent still reports its own opacity as 1. Each opacity is tested alone and not multiplied, so
// two nested items at 0.05 still count as shown.
bool shown(const QQuickItem* item)
{
    for (const QQuickItem* it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0.01)
            return false;
    }
    return true;
}

// Every word on the card that the user sees.
void collect(QQuickItem* item, QStringList& texts)
{
    // Matched by class name, which needs no private Qt header and also takes in types derived from
    // Text.
    if (item->inherits("QQuickText") && shown(item)) {
        const QString text = item->property("text").toString().trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Goes on below hidden items as well; that costs time but adds no words, since each text
    // checks its own ancestors.
    for (QQuickItem* child : item->childItems())
        collect(child, texts);
}

// The sources of the five kinds, each empty until `fill` gives it something to show.
struct Sources {
    // Members are built from top to bottom and destroyed in reverse, so the defaults, clock, HTTP
    // client and power source must stay above the weather and battery models that are given them.
    ServiceFeedRig<QList<Vercel::Deploy>> deploys{Service::vercel};
    ServiceFeedRig<QList<Linear::Issue>> linear{Service::linear};
    ServiceFeedRig<Sentry::Snapshot> sentry{Service::sentry};
    Defaults defaults{QString()};
    SteppedClock clock;
    FakeHttpClient http;
    WeatherFeed weather{defaults,
                        clock,
                        http,
                        WeatherFeed::defaultForecastOrigin(),
                        WeatherFeed::defaultGeocodingOrigin(),
                        false,
                        [] { return QStringLiteral("Europe/Lisbon"); }};
    FakePowerDevices power;
    DeviceBatteries batteries{power, clock};

    // Returns a pointer into this struct, so the Sources must outlive the card. Any kind not named
    // here gets the batteries.
    QObject* model(const QString& kind)
    {
        if (kind == QLatin1String("deploys"))
            return &deploys.feed;
        if (kind == QLatin1String("linear"))
            return &linear.feed;
        if (kind == QLatin1String("sentry"))
            return &sentry.feed;
        if (kind == QLatin1String("weather"))
            return &weather;
        return &batteries;
    }

    // Has to run before the card is drawn if the first frame is to show data. The service kinds
    // are connected, refreshed and then given their result, in that order. A failed check in here
    // returns from fill() only, not from the test.
    void fill(const QString& kind)
    {
        if (kind == QLatin1String("deploys")) {
            Vercel::Deploy deploy;
            deploy.id = deploy.project = QStringLiteral("site");
            // This state is what the larger cards word as "Failed".
            deploy.state = Vercel::State::error;
            deploy.created = clock.now();
            deploys.connect();
            deploys.refresh();
            deploys.finish(FeedOutcome<QList<Vercel::Deploy>>::success({deploy}));
        } else if (kind == QLatin1String("linear")) {
            linear.connect();
            linear.refresh();
            linear.finish(FeedOutcome<QList<Linear::Issue>>::success(
                {{QStringLiteral("ENG-1"), QStringLiteral("Fix the login"),
                  QUrl(QStringLiteral("https://linear.app/x")), 2, QStringLiteral("Todo"),
                  QStringLiteral("unstarted"), std::nullopt}}));
        } else if (kind == QLatin1String("sentry")) {
            const Sentry::Issue issue{QStringLiteral("1"),
                                      QStringLiteral("APP-7"),
                                      QStringLiteral("Boom"),
                                      std::nullopt,
                                      12,
                                      1,
                                      QStringLiteral("error"),
                                      std::nullopt};
            sentry.connect();
            sentry.refresh();
            // The 7 is the snapshot's own total, deliberately unlike the one issue listed and that
            // issue's 12, so a card that shows the wrong number is caught.
            sentry.finish(
                FeedOutcome<Sentry::Snapshot>::success({QStringLiteral("Acme"), 7, {issue}}));
        } else if (kind == QLatin1String("weather")) {
            // Takes two answers: the first turns the city name into coordinates, the second is the
            // forecast for them. The wait between them lets the forecast request go out before it
            // is answered.
            weather.setCity(QStringLiteral("Lisbon"), [](WeatherFeed::CitySearch) {});
            http.answer(200,
                        R"({"results":[{"name":"Lisbon","latitude":38.72,"longitude":-9.13}]})");
            QTRY_COMPARE(http.requests.size(), 1);
            http.answer(200,
                        R"({"current":{"temperature_2m":18.6,"apparent_temperature":16.5,)"
                        R"("weather_code":2,"is_day":1},"daily":{"temperature_2m_max":[21.4],)"
                        R"("temperature_2m_min":[11.5]}})");
            // The report may appear only after further events, so drawing waits for it; otherwise
            // the card could still say "Loading…".
            QTRY_VERIFY(weather.report());
        } else {
            PowerDevices::Device mouse;
            mouse.type = QStringLiteral("mouse");
            mouse.model = QStringLiteral("Mouse");
            mouse.serial = QStringLiteral("aa:bb");
            mouse.percentage = 64;
            mouse.hasLevel = true;
            // Made active before the device list is answered; the check on answer() makes sure
            // that somebody was waiting for the list.
            batteries.setIsActive(true);
            QVERIFY(power.answer(QList<PowerDevices::Device>{mouse}));
        }
    }
};

} // namespace

class StatusCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends standard paths to Qt's test locations before any source is built, so the user's own
    // settings and data stay out of it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void faces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("absent");
        const auto row = [](const char* kind, const char* size, bool filled, QStringList words,
                            QStringList absent = {}) {
            // Builds names such as "deploys small filled". The byte array is local, which is fine
            // because newRow() copies the name.
            const QByteArray name = QByteArray(kind) + ' ' + size + (filled ? " filled" : " empty");
            QTest::newRow(name.constData())
                << QString::fromLatin1(kind) << QString::fromLatin1(size) << filled << words
                << absent;
        };
        row("deploys", "small", false, {"Connect Vercel"});
        row("deploys", "medium", false, {"Connect Vercel"});
        row("deploys", "small", true, {"site"}, {"Connect Vercel"});
        row("deploys", "medium", true, {"site", "Failed"}, {"Connect Vercel"});
        row("deploys", "large", true, {"site", "Failed"}, {"Connect Vercel"});
        row("linear", "small", false, {"Connect Linear"});
        // The "1" is the number of issues the feed was given.
        row("linear", "small", true, {"1", "ISSUES"}, {"Connect Linear"});
        row("linear", "medium", true, {"Fix the login"}, {"Connect Linear"});
        row("linear", "large", true, {"Fix the login"}, {"Connect Linear"});
        row("sentry", "small", false, {"Connect Sentry"});
        row("sentry", "small", true, {"7", "ERRORS"}, {"Connect Sentry"});
        // The medium card has the total but no issue titles; only the large one adds "Boom".
        row("sentry", "medium", true, {"7", "unresolved"}, {"Boom"});
        row("sentry", "large", true, {"7", "unresolved", "Boom"});
        row("weather", "small", false, {"Loading…"});
        row("weather", "small", true, {"19°"}, {"Loading…"});
        // The numbers are rounded to whole degrees: 18.6 gives 19, 21.4 gives 21 and 11.5 gives
        // 12. The two blanks between high and low are part of the text.
        row("weather", "medium", true, {"19°", "H 21°  L 12°"}, {"Loading…"});
        row("weather", "large", true, {"19°"}, {"Loading…"});
        row("batteries", "small", false, {"None"});
        row("batteries", "medium", false, {"Nothing to show"});
        row("batteries", "medium", true, {"64%"}, {"Nothing to show"});
        row("batteries", "large", true, {"64%"}, {"Nothing to show"});
    }
    void faces()
    {
        QFETCH(QString, kind);
        QFETCH(QString, size);
        QFETCH(bool, filled);
        QFETCH(QStringList, words);
        QFETCH(QStringList, absent);

        // Declared before the context and the view, so the models are destroyed after the card
        // that uses them.
        Sources sources;
        if (filled)
            sources.fill(kind);
        WidgetContext context;
        context.setCardHeight(96);
        QmlViewRig rig;
        // The kind with its first letter raised names the file: "deploys" gives "DeploysCard.qml".
        // A new kind needs a file that follows this pattern.
        const QString file = kind.at(0).toUpper() + kind.mid(1) + QStringLiteral("Card.qml");
        QQuickItem* card = rig.show(file,
                                    {{"model", QVariant::fromValue(sources.model(kind))},
                                     {"item", QVariantMap{{"kind", kind}, {"size", size}}},
                                     {"size", size},
                                     {"context", QVariant::fromValue(&context)}});
        QVERIFY(card);
        QStringList texts;
        collect(card, texts);
        // contains() on a string list compares whole texts, so "7" is not satisfied by "17", and
        // each word in a row must be the complete text of one item.
        for (const QString& word : std::as_const(words))
            QVERIFY2(texts.contains(word), qPrintable(word + " not in " + texts.join(" | ")));
        for (const QString& word : std::as_const(absent))
            QVERIFY2(!texts.contains(word), qPrintable(word + " in " + texts.join(" | ")));
    }
};

QTEST_MAIN(StatusCardsQmlTest)
#include "StatusCardsQmlTest.moc"

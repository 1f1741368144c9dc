// The weather symbol as drawn: its layers in their colours, read from the pixels; and the
// weather card at each size over the hub's feed, the forecast service answered by the test: the
// words it shows and its name on the accessibility bus while the forecast loads, when it fails,
// and with a forecast.

#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/UI/Widgets/Everyday/WeatherSymbols.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/FakePlatform.h"
#include "Support/ForecastAnswer.h"
#include "Support/QmlViewRig.h"

#include <QFontMetricsF>
#include <QJSValue>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

const QByteArray lisbon = R"({"results":[{"name":"Lisbon","latitude":38.72,"longitude":-9.13}]})";

// How the place search and the forecast end.
enum class Answer { searching, noCity, offline, garbled, forecastRefused, loading, forecast };

// The weather card in a window of its own, over the hub's weather feed on the platform doubles,
// the place guessed from the time zone.
struct WeatherCard {
    explicit WeatherCard(Answer answer)
    {
        context.setCardHeight(96);
        widgets.weather().setIsActive(true);
        FakeHttpClient& http = platform.http;
        switch (answer) {
        case Answer::searching:
            return;
        case Answer::noCity:
            http.answer(200, R"({"generationtime_ms":0.2})");
            return;
        case Answer::offline:
            http.fail();
            return;
        case Answer::garbled:
            http.answer(200, "<html>Gateway</html>");
            return;
        default:
            break;
        }
        http.answer(200, lisbon);
        if (!QTest::qWaitFor([&] { return http.requests.size() == 1; }))
            qFatal("no forecast asked for");
        if (answer == Answer::forecastRefused)
            http.answer(503);
        else if (answer == Answer::forecast)
            http.answer(200, forecastAnswer(platform.clock.now().toSecsSinceEpoch()));
    }

    QQuickItem* show(const QString& size)
    {
        card = view.show(QStringLiteral("WeatherCard.qml"),
                         {{"model", QVariant::fromValue<QObject*>(&widgets.weather())},
                          {"item", QVariantMap{{"kind", "weather"}, {"size", size}}},
                          {"size", size},
                          {"context", QVariant::fromValue(&context)}});
        return card;
    }
    // The card's name on the accessibility bus: its tooltip.
    QString name() const { return QmlViewRig::cardName(card); }

    FakePlatform platform;
    Widgets widgets{platform.services};
    WidgetContext context;
    QmlViewRig view;
    QQuickItem* card = nullptr;
};

// Where `part` of a text item's text lies as the item lays the text out, at the width it has
// and with the font it draws with (a text that shrinks to fit has a smaller one): the line it
// starts on and the one it ends on (from 0), and how far into its last line it ends.
struct Placed {
    int firstLine = -1;
    int lastLine = -1;
    double end = 0;
};

Placed place(const QQuickItem* text, qsizetype from, qsizetype length, QFont& font)
{
    font = text->property("font").value<QFont>();
    font.setPixelSize(text->property("fontInfo").value<QJSValue>().property("pixelSize").toInt());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(text->property("wrapMode").toInt()));
    QTextLayout layout(text->property("text").toString(), font);
    layout.setTextOption(option);
    Placed placed;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(text->width());
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        if (from >= start && from < end)
            placed.firstLine = line.lineNumber();
        if (from + length > start && from + length <= end) {
            placed.lastLine = line.lineNumber();
            placed.end = line.cursorToX(int(from + length)) - line.cursorToX(int(start));
        }
    }
    layout.endLayout();
    return placed;
}

// The text items under `root` that show, with their texts.
void shownTextItems(QQuickItem* root, QList<QQuickItem*>& found)
{
    for (QQuickItem* item : root->childItems()) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            continue;
        if (item->inherits("QQuickText"))
            found.append(item);
        shownTextItems(item, found);
    }
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class WeatherIconQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Hours as a 12-hour locale writes them on a card.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // The card at each size: the temperature under the sky when small; the place, the
    // temperature and the day's high and low when medium; the next five hours beside them when
    // large. Until a forecast came, the set-up face says why.
    void cardFaces_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("help");
        const QString loading = QString::fromUtf8("Loading…");
        const QString weather = QStringLiteral("Weather");
        const QString help = QStringLiteral("Lisbon: Partly cloudy, 19°");
        QTest::newRow("small, guessing the place")
            << "small" << Answer::searching << QStringList{loading} << weather;
        QTest::newRow("medium, loading the forecast")
            << "medium" << Answer::loading << QStringList{"WEATHER", loading} << weather;
        QTest::newRow("large, no such place")
            << "large" << Answer::noCity << QStringList{"WEATHER", "Pick your city"} << weather;
        QTest::newRow("medium, no network")
            << "medium" << Answer::offline << QStringList{"WEATHER", "Can't reach Open\u2011Meteo"}
            << weather;
        QTest::newRow("small, forecast refused")
            << "small" << Answer::forecastRefused << QStringList{"Can't reach Open\u2011Meteo"}
            << weather;
        QTest::newRow("medium, unreadable answer")
            << "medium" << Answer::garbled
            << QStringList{"WEATHER", "Open\u2011Meteo sent something unexpected"} << weather;
        QTest::newRow("small") << "small" << Answer::forecast << QStringList{"19°"} << help;
        QTest::newRow("medium") << "medium" << Answer::forecast
                                << QStringList{"LISBON", "19°", "H 21°  L 12°"} << help;
        QTest::newRow("large") << "large" << Answer::forecast
                               << QStringList{"LISBON",    "19°", "10\u202Fa", "11°",
                                              "11\u202Fa", "12°", "12\u202Fp", "13°",
                                              "1\u202Fp",  "14°", "2\u202Fp",  "15°"}
                               << help;
    }
    void cardFaces()
    {
        QFETCH(QString, size);
        QFETCH(Answer, answer);
        QFETCH(QStringList, texts);
        QFETCH(QString, help);
        WeatherCard weather(answer);
        weather.show(size);
        QTRY_COMPARE(QmlViewRig::shownTexts(weather.card), texts);
        QCOMPARE(weather.name(), help);
    }

    // The forecast service's name, in the card's words of why there is no forecast, is never
    // parted across two lines, at any size and height of the card where those words show; its
    // no-break hyphen is a glyph of the font they are drawn in.
    void theServiceNameStaysWhole_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("side");
        QTest::addColumn<Answer>("answer");
        for (const char* size : {"small", "medium", "large"}) {
            for (const double side : {29.0, 34.0, 43.0, 48.0, 56.0, 68.0, 96.0}) {
                for (const Answer answer : {Answer::offline, Answer::garbled}) {
                    const QByteArray name = QByteArray(size) + ' ' + QByteArray::number(side)
                        + (answer == Answer::offline ? " offline" : " garbled");
                    QTest::newRow(name.constData()) << size << side << answer;
                }
            }
        }
    }
    void theServiceNameStaysWhole()
    {
        QFETCH(QString, size);
        QFETCH(double, side);
        QFETCH(Answer, answer);
        WeatherCard weather(answer);
        weather.context.setCardHeight(side);
        weather.show(size);
        const QString said =
            answer == Answer::offline ? WeatherFeed::cantReach() : WeatherFeed::unexpected();
        QTRY_VERIFY(QmlViewRig::find(weather.card, QStringLiteral("weatherSetup"))->isVisible());

        QList<QQuickItem*> texts;
        shownTextItems(weather.card, texts);
        const QString name = WeatherFeed::serviceName();
        for (const QQuickItem* text : std::as_const(texts)) {
            const QString shown = text->property("text").toString();
            const qsizetype at = shown.indexOf(name);
            if (at < 0)
                continue;
            QCOMPARE(shown, said);
            QVERIFY(QFontMetricsF(text->property("font").value<QFont>()).inFont(QChar(0x2011)));
            QFont font;
            const Placed placed = place(text, at, name.size(), font);
            QVERIFY2(placed.firstLine == placed.lastLine,
                     qPrintable(QStringLiteral("\"%1\" parted").arg(shown)));
        }
    }

    // The card's symbol for a partly cloudy day shows its sun in the sun's colour.
    void cardSymbolShowsItsLayers()
    {
        WeatherCard weather(Answer::forecast);
        weather.show(QStringLiteral("small"));
        QTRY_VERIFY(QmlViewRig::pixelsNear(weather.view.draw(), WeatherSymbols::sun) > 20);
    }

    // Each condition shows the colours of its layers, and none it doesn't have.
    void layersInTheirColours_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isDay");
        QTest::addColumn<bool>("ink");
        QTest::addColumn<bool>("sun");
        QTest::addColumn<bool>("rain");
        QTest::newRow("clear day: all sun") << 0 << true << false << true << false;
        QTest::newRow("partly cloudy: a sun behind the cloud")
            << 2 << true << true << true << false;
        QTest::newRow("rain: the cloud over blue rain") << 61 << true << true << false << true;
        QTest::newRow("showers by day: all three") << 80 << true << true << true << true;
        QTest::newRow("cloudy: the ink alone") << 3 << true << true << false << false;
    }

    void layersInTheirColours()
    {
        QFETCH(int, code);
        QFETCH(bool, isDay);
        QFETCH(bool, ink);
        QFETCH(bool, sun);
        QFETCH(bool, rain);
        QmlViewRig rig;
        QQuickItem* icon =
            rig.show(QStringLiteral("WeatherIcon.qml"),
                     {{"code", code}, {"isDay", isDay}, {"ink", QColor(Qt::black)}, {"size", 96}},
                     QSize(96, 96));
        QVERIFY(icon);
        const QImage image = rig.draw();
        // A few pixels of each layer at least; the glyphs' smoothed edges mix with white.
        QCOMPARE(QmlViewRig::pixelsNear(image, Qt::black) > 20, ink);
        QCOMPARE(QmlViewRig::pixelsNear(image, WeatherSymbols::sun) > 20, sun);
        QCOMPARE(QmlViewRig::pixelsNear(image, WeatherSymbols::rain) > 20, rain);
    }

    // The layer plans: what the sun, the cloud and the rain are drawn with.
    void layerPlans()
    {
        using Layer = WeatherSymbols::Layer;
        const QList<Layer> showers = WeatherSymbols::layers(QStringLiteral("cloud.sun.rain.fill"));
        QCOMPARE(showers.size(), 3);
        QCOMPARE(showers[0].glyph, QStringLiteral("sun.max.fill"));
        QCOMPARE(showers[0].color, 1);
        QCOMPARE(showers[1].color, 0);
        QCOMPARE(showers[2].color, 2);
        QCOMPARE(showers[1].to, showers[2].from);
        QCOMPARE(WeatherSymbols::layers(QStringLiteral("sun.max.fill")),
                 QList<Layer>{Layer{QStringLiteral("sun.max.fill")}});
    }
};

QTEST_MAIN(WeatherIconQmlTest)
#include "WeatherIconQmlTest.moc"

// The weather symbol as drawn: its layers in their colours, read from the pixels.

#include "Pelorin/UI/Widgets/Everyday/WeatherSymbols.h"

#include "Support/QmlViewRig.h"

#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// How many pixels of `image` lie near `color` (each channel within 40 of 255).
int near(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 40
                && std::abs(pixel.green() - color.green()) < 40
                && std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

class WeatherIconQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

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
        QCOMPARE(near(image, Qt::black) > 20, ink);
        QCOMPARE(near(image, WeatherSymbols::sun) > 20, sun);
        QCOMPARE(near(image, WeatherSymbols::rain) > 20, rain);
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

#include "Pelorin/UI/Kit/LiquidSurface.h"
#include "Pelorin/UI/Kit/Sight.h"

#include "Support/QmlViewRig.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

// The shared card parts as drawn: what each shows for the inputs that decide it.
class CardPartsQmlTest : public QObject {
    Q_OBJECT

private:
    QQuickItem* show(const QByteArray& qml)
    {
        QQmlComponent component(&m_qml.engine());
        component.setData("import QtQuick\n" + qml,
                          QUrl(QStringLiteral("qrc:/Pelorin/UI/CardPartsTest.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        return m_qml.show(item, QSize(300, 200));
    }

    template <typename T = QQuickItem>
    static T* child(QObject* root, const char* name)
    {
        auto* found = root->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    QmlViewRig m_qml;

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void cleanup() { m_qml.close(); }

    // The first eyebrows drawn in a process, as at start or after a mode switch, are drawn in
    // capitals glyph for glyph as the same text given in capitals draws once all is warm.
    void eyebrowFirstFramesAreCapitals()
    {
        const auto drawnText = [this](const QString& text) {
            QQuickItem* eyebrow =
                show("Eyebrow { width: 200; symbol: 'pencil'; typeHeight: 52; text: '"
                     + text.toUtf8() + "' }");
            QQuickItem* label = child(eyebrow, "eyebrowText");
            const QRect area = label->mapRectToScene(label->boundingRect()).toAlignedRect();
            return m_qml.draw().copy(area);
        };
        const QStringList texts{QStringLiteral("Writing note"), QStringLiteral("Focus · 1 of 4"),
                                QStringLiteral("Today")};
        QList<QImage> first;
        for (const QString& text : texts)
            first.append(drawnText(text));
        for (int i = 0; i < texts.size(); ++i) {
            const QImage capitals = drawnText(texts.at(i).toUpper());
            QVERIFY2(!capitals.isNull() && first.at(i) == capitals, qPrintable(texts.at(i)));
        }
    }

    void eyebrowIsCapitals()
    {
        QQuickItem* eyebrow = show("Eyebrow { text: 'Next event'; typeHeight: 80 }");
        QCOMPARE(child(eyebrow, "eyebrowText")->property("text").toString(),
                 QStringLiteral("NEXT EVENT"));
        QCOMPARE(child(eyebrow, "eyebrowText")->property("font").value<QFont>().pixelSize(), 10);
        QVERIFY(!child(eyebrow, "eyebrowSymbol")->isVisible());
    }

    void tintedBarFill_data()
    {
        QTest::addColumn<QByteArray>("fraction");
        QTest::addColumn<double>("fill");
        QTest::newRow("quarter") << QByteArray("0.25") << 50.0;
        QTest::newRow("below") << QByteArray("-0.1") << 0.0;
        QTest::newRow("missing") << QByteArray("undefined") << 0.0;
        QTest::newRow("above") << QByteArray("1.2") << 200.0;
    }
    void tintedBarFill()
    {
        QFETCH(QByteArray, fraction);
        QFETCH(double, fill);
        QQuickItem* bar = show("TintedBar { width: 200; fraction: " + fraction + " }");
        QCOMPARE(child(bar, "fill")->width(), fill);
        QCOMPARE(bar->height(), 5.0);
    }

    void glassButton()
    {
        QQuickItem* plain = show("GlassButton { symbol: 'play'; size: 30 }");
        QVERIFY(!child(plain, "ring")->isVisible());
        QQuickItem* ringed =
            show("GlassButton { symbol: 'play'; size: 30; prominent: true; ring: 0 }");
        QVERIFY(child(ringed, "ring")->isVisible());
        QCOMPARE(child(ringed, "ring")->width(), 38.0);
        QCOMPARE(child(ringed, "glyph")->property("color").value<QColor>(), QColor(Qt::white));
    }

    void setupFaceBySize()
    {
        QQuickItem* small = show("SetupFace { width: 60; height: 60; kind: 'calendar'; action: "
                                 "'Allow'; size: 'small' }");
        QVERIFY(child(small, "smallSetup")->isVisible());
        QVERIFY(!child(small, "largeSetup")->isVisible());
        QQuickItem* medium = show("SetupFace { width: 150; height: 60; kind: 'calendar'; action: "
                                  "'Allow'; size: 'medium'; typeHeight: 60 }");
        QVERIFY(child(medium, "largeSetup")->isVisible());
        QCOMPARE(child(medium, "eyebrowText")->property("text").toString(),
                 QStringLiteral("CALENDAR"));

        // A service's error is longer than the card is wide: it wraps inside the card, whole.
        QQuickItem* error = show("SetupFace { width: 150; height: 60; kind: 'deploys'; action: "
                                 "\"Vercel didn't accept the key\"; size: 'medium'; typeHeight: 60 }");
        QQuickItem* action = child(error, "setupAction");
        QVERIFY(action->mapToItem(error, QPointF(action->width(), 0)).x() <= error->width());
        QVERIFY(!action->property("truncated").toBool());
        QCOMPARE(action->property("lineCount").toInt(), 2);
        QQuickItem* smallError = show("SetupFace { width: 72; height: 72; kind: 'github'; action: "
                                      "\"GitHub didn't accept the token\"; size: 'small'; typeHeight: 96 }");
        QVERIFY(!child(smallError, "smallSetupAction")->property("truncated").toBool());
    }

    void vialMeasures()
    {
        QQuickItem* vial =
            show("Vial { height: 40; level: 0.5; symbol: 'cpu'; value: '42%'; typeHeight: 60 }");
        QVERIFY(qFuzzyCompare(child(vial, "vial")->width(), 10.2));
        QCOMPARE(child(vial, "vialValue")->property("font").value<QFont>().pixelSize(), 12);
    }

    void areaChartDot()
    {
        QQuickItem* none = show("AreaChart { width: 100; height: 50; values: [3] }");
        QVERIFY(!child(none, "lastDot")->isVisible());
        QQuickItem* chart = show("AreaChart { width: 100; height: 50; values: [0, 10] }");
        QCOMPARE(child(chart, "lastDot")->position(), QPointF(97.5, 1.5));
    }

    void liquidLoads()
    {
        QQuickItem* liquid = show("Liquid { width: 40; height: 40; level: 0.5; live: true }");
        QTRY_VERIFY(liquid->property("t").toDouble() > 0);
        liquid->setProperty("live", false);
        QCOMPARE(liquid->property("t").toDouble(), 0.0);
    }

    // The waves move only while someone can see them: live, shown in a shown window, nothing
    // above faded out (a tucked dock), inside what clips it (a row scrolled along the bar), the
    // screens not blanked, motion not reduced, and a level with waves at all. Stopped, the
    // picture stays where it was.
    void liquidMovesOnlyWhileSeen_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("moving");
        QTest::newRow("live and shown") << QByteArray() << true;
        QTest::newRow("reduced motion") << QByteArray("reduceMotion") << false;
        QTest::newRow("hidden item") << QByteArray("hidden") << false;
        QTest::newRow("hidden window") << QByteArray("window") << false;
        QTest::newRow("faded out above") << QByteArray("faded") << false;
        QTest::newRow("scrolled out of its clip") << QByteArray("clipped") << false;
        QTest::newRow("screens blanked") << QByteArray("blanked") << false;
        QTest::newRow("half inside its clip") << QByteArray("halfClipped") << true;
        QTest::newRow("empty") << QByteArray("empty") << false;
        QTest::newRow("full") << QByteArray("full") << false;
        QTest::newRow("not live") << QByteArray("still") << false;
    }
    void liquidMovesOnlyWhileSeen()
    {
        QFETCH(QByteArray, change);
        QFETCH(bool, moving);
        QQuickItem* root = show("Item { width: 200; height: 100; Item { objectName: 'row';"
                                " width: 200; height: 100; Liquid { objectName: 'liquid';"
                                " width: 120; height: 60; level: 0.5; live: true } } }");
        QQuickItem* liquid = child(root, "liquid");
        QQuickItem* row = child(root, "row");
        auto* surface = liquid->findChild<LiquidSurface*>();
        QVERIFY(surface);
        QTRY_VERIFY(surface->property("moving").toBool());
        const auto blanked = qScopeGuard([] { Sight::setScreensBlanked(false); });
        if (change == "reduceMotion")
            liquid->setProperty("reduceMotion", true);
        else if (change == "hidden")
            root->setVisible(false);
        else if (change == "window")
            root->window()->hide();
        else if (change == "faded")
            row->setOpacity(0);
        else if (change == "clipped" || change == "halfClipped") {
            root->setClip(true);
            row->setX(change == "clipped" ? 210 : 140);
        } else if (change == "blanked")
            Sight::setScreensBlanked(true);
        else if (change == "empty")
            liquid->setProperty("level", 0);
        else if (change == "full")
            liquid->setProperty("level", 1);
        else if (change == "still")
            liquid->setProperty("live", false);
        QTRY_COMPARE(surface->property("moving").toBool(), moving);
        const double t = liquid->property("t").toDouble();
        QTest::qWait(150);
        QCOMPARE(liquid->property("t").toDouble() != t, moving);
        if (change == "still")
            QCOMPARE(t, 0.0);
        // Seen again, it moves on from where the waves are now.
        if (change == "hidden" || change == "reduceMotion" || change == "faded"
            || change == "clipped" || change == "blanked") {
            root->setVisible(true);
            liquid->setProperty("reduceMotion", false);
            row->setOpacity(1);
            row->setX(0);
            Sight::setScreensBlanked(false);
            QTRY_VERIFY(liquid->property("t").toDouble() > t);
        }
    }

    // The liquid as drawn: nothing above the waves, the liquid below them, and a frame of the
    // waves changes only the strip they move in.
    void liquidDrawsItsLevel()
    {
        QQuickItem* root = show("Rectangle { color: 'white'; width: 200; height: 100\n"
                                " Liquid { objectName: 'liquid'; width: 100; height: 60;"
                                " level: 0.5; live: true; amplitude: 4; color: 'blue' } }");
        QQuickItem* liquid = child(root, "liquid");
        QTRY_VERIFY(liquid->property("t").toDouble() > 0);
        const QImage before = m_qml.draw();
        const double t = liquid->property("t").toDouble();
        QTRY_VERIFY(liquid->property("t").toDouble() > t + 0.2);
        const QImage after = m_qml.draw();
        const QColor white(Qt::white);
        QCOMPARE(before.pixelColor(50, 10), white);      // above
        QVERIFY(before.pixelColor(50, 55).blue() > 200); // below the waves
        QVERIFY(before.pixelColor(50, 55).red() < 100);
        QCOMPARE(before.pixelColor(150, 55), white); // beside the liquid
        const QRectF band = LiquidSurface::band(QSizeF(100, 60), 0.5, 4);
        bool moved = false;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (before.pixel(x, y) == after.pixel(x, y))
                    continue;
                QVERIFY2(band.contains(QPointF(x + 0.5, y + 0.5)),
                         qPrintable(QStringLiteral("%1,%2 changed").arg(x).arg(y)));
                moved = true;
            }
        }
        QVERIFY(moved);
    }

    // A liquid away from the window's corner, in a card that springs (drawn into a picture while
    // it does): every later frame of its waves lands in its place on the screen, nothing of it
    // at the window's corner.
    void liquidFramesLandInPlace()
    {
        QQuickItem* root = show("Rectangle { color: 'white'; width: 300; height: 200\n"
                                " Item { objectName: 'card'; x: 150; y: 90; width: 100; height: 60\n"
                                "  Liquid { objectName: 'liquid'; anchors.fill: parent;"
                                " level: 0.5; live: true; amplitude: 4; color: 'blue' } } }");
        QQuickWindow* window = m_qml.window();
        QQuickItem* card = child(root, "card");
        QQuickItem* liquid = child(root, "liquid");
        QTRY_VERIFY(liquid->property("t").toDouble() > 0);
        QQmlProperty(card, QStringLiteral("layer.enabled")).write(true);
        QTest::qWait(200);
        QQmlProperty(card, QStringLiteral("layer.enabled")).write(false);
        const double t = liquid->property("t").toDouble();
        QTRY_VERIFY(liquid->property("t").toDouble() > t + 0.5);
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        QVERIFY(shown.width() >= 300 && shown.height() >= 200);
        const auto blue = [&shown](int x, int y) {
            const QColor c = shown.pixelColor(x, y);
            return c.blue() > 200 && c.red() < 100;
        };
        QVERIFY(blue(150 + 50, 90 + 55)); // below its waves
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 150; ++x)
                QVERIFY2(!blue(x, y), qPrintable(QStringLiteral("liquid at %1,%2").arg(x).arg(y)));
        }
    }

    // A gauge's liquid draws a move too small to see at once, so that a feed at rest costs no
    // run of frames, and a move under half a pixel not at all; a move that can be seen springs
    // there. A gauge (the vial) springs only for a quarter of its height.
    void liquidSpringsOnlyVisibleMoves_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<double>("to");
        // The level drawn right after the change; the level drawn once settled.
        QTest::addColumn<double>("drawnAtOnce");
        QTest::addColumn<double>("drawn");
        const QString liquid =
            QStringLiteral("Liquid { width: 10; height: 40; level: 0.5; springStep: 4 }");
        const QString vial = QStringLiteral("Vial { height: 40; typeHeight: 40; level: 0.5 }");
        QTest::newRow("a third of a pixel: not drawn") << liquid << 0.508 << 0.5 << 0.5;
        QTest::newRow("a pixel and a half: at once") << liquid << 0.54 << 0.54 << 0.54;
        QTest::newRow("sixteen pixels: springs") << liquid << 0.9 << 0.5 << 0.9;
        QTest::newRow("down by eight: springs") << liquid << 0.3 << 0.5 << 0.3;
        QTest::newRow("gauge, eight pixels: at once") << vial << 0.7 << 0.7 << 0.7;
        QTest::newRow("gauge, a quarter: springs") << vial << 0.76 << 0.5 << 0.76;
    }

    void liquidSpringsOnlyVisibleMoves()
    {
        QFETCH(QString, view);
        QFETCH(double, to);
        QFETCH(double, drawnAtOnce);
        QFETCH(double, drawn);
        QQuickItem* shown = show(view.toUtf8());
        QObject* liquid = view.startsWith(QLatin1String("Vial"))
            ? shown->findChild<QObject*>(QStringLiteral("vialLiquid"))
            : shown;
        QVERIFY(liquid);
        QCOMPARE(liquid->property("shownLevel").toDouble(), 0.5); // no spring on the way in
        shown->setProperty("level", to);
        QCOMPARE(liquid->property("shownLevel").toDouble(), drawnAtOnce);
        QTRY_COMPARE(liquid->property("shownLevel").toDouble(), drawn);
        QTest::qWait(100);
        QCOMPARE(liquid->property("shownLevel").toDouble(), drawn);
    }

    // A gauge's spring draws at the liquid's own rate (at most 24 frames a second), not at every
    // display frame, and ends: a sample that moves the gauge costs some twenty frames, not sixty.
    void liquidSpringStepsAtItsOwnRate()
    {
        QQuickItem* liquid = show("Liquid { width: 10; height: 40; level: 0.2; springStep: 4 }");
        QSignalSpy frames(liquid, SIGNAL(shownLevelChanged()));
        QElapsedTimer clock;
        clock.start();
        liquid->setProperty("level", 0.8);
        QTRY_COMPARE(liquid->property("shownLevel").toDouble(), 0.8);
        const double seconds = double(clock.elapsed()) / 1000;
        QVERIFY2(frames.count() <= 24 * seconds + 2,
                 qPrintable(QStringLiteral("%1 frames in %2 s").arg(frames.count()).arg(seconds)));
        QVERIFY(frames.count() >= 10); // it did spring
        const int settled = frames.count();
        QTest::qWait(200);
        QCOMPARE(frames.count(), settled);
    }
};

QTEST_MAIN(CardPartsQmlTest)
#include "CardPartsQmlTest.moc"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// A white round button on a dark window, scaled about its foot as a lifted card scales its face.
const QByteArray scene = R"(
import QtQuick
import Pelorin.UI

Window {
    width: 320
    height: 160
    color: "#202020"
    flags: Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    property real lift: 1

    component Disc: GlassButton {
        size: 36.48
        look: ({ accent: "#c08020", platter: "white" })
    }

    Item {
        x: 20.4
        y: 30.6
        width: 239.2
        height: 96
        scale: lift
        transformOrigin: Item.Bottom

        Row {
            x: 12.3
            y: 45.1
            spacing: 8.64
            Disc { objectName: "button0" }
            Disc { objectName: "button1" }
            Disc { objectName: "button2" }
            Disc { objectName: "button3" }
        }
    }
}
)";

} // namespace

// The round button in a real window under Qt Quick's software renderer, as the program draws:
// scaled by a fraction (the lift of a hovered card, its own hover), its disc is whole, with no
// seam through it and no sliver left beside it.
class GlassButtonX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void aScaledDiscIsWhole_data()
    {
        QTest::addColumn<double>("lift");
        QTest::newRow("at rest") << 1.0;
        QTest::newRow("a lifted card") << 1.025;
        QTest::newRow("shrinking back") << 0.975;
        QTest::newRow("a hovered button") << 1.08;
    }

    void aScaledDiscIsWhole()
    {
        QFETCH(double, lift);
        QQmlEngine engine;
        // The program's views are built into it under that path.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/GlassButtonX11Test.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        window->setPosition(300, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Drawn at rest first, then scaled: the partial repaint of the change is what shows.
        QTest::qWait(100);
        window->setProperty("lift", lift);
        QList<QQuickItem*> buttons;
        for (int i = 0; i < 4; ++i)
            buttons.append(window->findChild<QQuickItem*>(QStringLiteral("button%1").arg(i)));
        QVERIFY(!buttons.contains(nullptr));

        QImage shot;
        const auto whole = [&] {
            shot = window->screen()->grabWindow(0).toImage();
            for (const QQuickItem* button : std::as_const(buttons)) {
                // The disc on the screen.
                const double radius = button->width() / 2 * lift;
                const QPointF centre =
                    button->mapToGlobal(QPointF(button->width() / 2, button->height() / 2));
                // Every pixel well inside the disc, in the rows between its top and its symbol,
                // is the platter's white.
                for (int y = int(centre.y() - radius * 0.8); y < int(centre.y() - radius * 0.5);
                     ++y) {
                    const double half =
                        std::sqrt(radius * radius * 0.72 - std::pow(y - centre.y(), 2));
                    for (int x = int(centre.x() - half) + 1; x < int(centre.x() + half); ++x) {
                        if (qGray(shot.pixel(x, y)) < 240)
                            return false;
                    }
                }
                // Beside the disc, left and right of its middle, only the window's dark ground.
                for (int y = int(centre.y() - radius * 0.3); y < int(centre.y() + radius * 0.3);
                     ++y) {
                    for (const int x :
                         {int(centre.x() - radius) - 3, int(centre.x() - radius) - 2,
                          int(centre.x() + radius) + 2, int(centre.x() + radius) + 3}) {
                        if (qGray(shot.pixel(x, y)) > 60)
                            return false;
                    }
                }
            }
            return true;
        };
        if (!QTest::qWaitFor(whole, 3000)) {
            shot.save(QStringLiteral("GlassButtonX11Test-%1.png").arg(QTest::currentDataTag()));
            QFAIL("the scaled disc shows a seam or a sliver (the screen is saved beside the test)");
        }
    }
};

QTEST_MAIN(GlassButtonX11Test)
#include "GlassButtonX11Test.moc"

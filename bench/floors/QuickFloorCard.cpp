// The Qt Quick floor of a running timer card: one QML window drawn by the software renderer, the
// card a Rectangle, the liquid a Shape of two paths whose points the program sets at 24 frames a
// second (no script runs per frame), the time left a Text set once a second.

#include "FloorCard.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>
#include <QTimer>
#include <QVariant>

using namespace floorcard;

namespace {

// Loads a scene built from the shared measures, then drives it from C++ with two timers: one
// replaces the points of both waves, the other the text. The QML holds no bindings to time, so an
// item changes only when its property is set from main(). The window stays hidden until its dock
// properties are in place.
QByteArray scene()
{
    // Each arg() fills every occurrence of the lowest marker left, so the calls below must keep
    // the order of the numbers. %8, %10 and %12 to %14 occur more than once; a new value needs the
    // next free number and a call at the end.
    return QStringLiteral(R"(
import QtQuick
import QtQuick.Shapes
import QtQuick.Window

Window {
    width: %1
    height: %2
    color: "transparent"

    Rectangle {
        x: %3; y: %4; width: %5; height: %6
        radius: 14
        color: Qt.rgba(40 / 255, 40 / 255, 40 / 255, 200 / 255)
    }

    Rectangle {
        x: %7; y: %8; width: %9; height: %10
        radius: %11
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(250 / 255, 250 / 255, 252 / 255, 235 / 255) }
            GradientStop { position: 1; color: Qt.rgba(236 / 255, 238 / 255, 242 / 255, 235 / 255) }
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(%12, %13, %14, 0.45 * 0.24)
            PathPolyline { objectName: "back" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: %8; x2: 0; y2: %8 + %10
                GradientStop { position: 0; color: Qt.rgba(%16, %17, %18, 0.24) }
                GradientStop { position: 1; color: Qt.rgba(%12, %13, %14, 0.24) }
            }
            PathPolyline { objectName: "front" }
        }
    }

    Text {
        objectName: "countdown"
        x: %7 + 10
        y: %8 + %10 - 8 - height
        color: Qt.rgba(20 / 255, 20 / 255, 24 / 255, 1)
        font.pixelSize: %15
        font.weight: Font.DemiBold
    }
}
)")
        .arg(windowWidth)
        .arg(windowHeight)
        .arg(barRect().x())
        .arg(barRect().y())
        .arg(barRect().width())
        .arg(barRect().height())
        .arg(cardRect().x())
        .arg(cardRect().y())
        .arg(cardRect().width())
        .arg(cardRect().height())
        .arg(cardRadius)
        .arg(accent().redF())
        .arg(accent().greenF())
        .arg(accent().blueF())
        .arg(int(cardHeight * 0.36))
        .arg(highlight().redF())
        .arg(highlight().greenF())
        .arg(highlight().blueF())
        .toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    // The renderer has to be chosen before the first Quick window sets up its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(scene());
    // If the QML fails to load there is no root object, and the program ends with 1.
    auto* window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    // These names must match the objectName values in the scene; a missing one ends the program
    // instead of leaving that part still.
    QObject* back = window->findChild<QObject*>(QStringLiteral("back"));
    QObject* front = window->findChild<QObject*>(QStringLiteral("front"));
    QObject* text = window->findChild<QObject*>(QStringLiteral("countdown"));
    if (!back || !front || !text)
        return 1;
    QElapsedTimer clock;
    clock.start();
    const auto frame = [&] {
        // One reading of the clock serves both waves, so they belong to the same moment.
        const double t = seconds();
        back->setProperty("path", QVariant::fromValue(wave(backPhase(t))));
        front->setProperty("path", QVariant::fromValue(wave(frontPhase(t))));
    };
    const auto second = [&] {
        // The text is worked out from the clock, not by counting ticks, so a late timer doesn't
        // add up to a wrong time.
        text->setProperty("text", countdown(double(clock.elapsed()) / 1000));
    };
    // Fills the scene before the first show; otherwise the text would stay empty for the first
    // second.
    frame();
    second();
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, frame);
    frames.start(frameMs);
    // From here on `seconds` names this timer and hides the clock function, which `frame` above
    // still calls.
    QTimer seconds;
    QObject::connect(&seconds, &QTimer::timeout, second);
    seconds.start(1000);
    floordock::makeDockPanel(*window, windowWidth, windowHeight);
    window->show();
    return app.exec();
}

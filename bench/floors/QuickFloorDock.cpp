// The Qt Quick floor: an 8-icon magnifying dock in one QML window drawn by the software
// renderer: one MouseArea that follows the pointer and 8 Rectangles with a Text each, scaled by a
// binding to the pointer's place.

#include "FloorDock.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>

using namespace floordock;

namespace {

// Builds the QML source by filling numbered markers. Each arg() call replaces the lowest-numbered
// marker still left, so the calls must stay in the order %1 to %10, and a new marker in the middle
// means renumbering those after it.
QByteArray scene()
{
    // The scale falls off as a squared cosine: 1 + zoom with the pointer over an icon's centre
    // (distance 0), 1 + zoom / 2 at half of reach, and 1 at reach, so it doesn't jump where the
    // other branch takes over.
    return QStringLiteral(R"(
import QtQuick
import QtQuick.Window

Window {
    readonly property real iconSize: %1
    readonly property real slot: %2
    readonly property real padding: %3
    readonly property real zoom: %4
    readonly property real reach: %5
    readonly property var labels: ["%6"]
    readonly property var colours: ["%7"]

    width: %8
    height: %9
    color: "transparent"

    Rectangle {
        x: padding / 2
        width: parent.width - padding
        height: %10
        anchors.bottom: parent.bottom
        radius: 14
        color: Qt.rgba(40 / 255, 40 / 255, 40 / 255, 200 / 255)
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
    }

    Repeater {
        model: labels.length
        Rectangle {
            required property int index
            readonly property real distance:
                Math.abs((pointer.mouseX - padding) / slot - 0.5 - index)
            x: padding + (index + 0.5) * slot - iconSize / 2
            y: parent.height - 8 - iconSize
            width: iconSize
            height: iconSize
            radius: iconSize * 0.22
            color: colours[index]
            transformOrigin: Item.Bottom
            scale: pointer.containsMouse && distance < reach
                ? 1 + zoom * Math.pow(Math.cos(distance / reach * Math.PI / 2), 2) : 1

            Text {
                anchors.centerIn: parent
                text: labels[index]
                color: "white"
                font.pixelSize: 11
            }
        }
    }
}
)")
        .arg(iconSize)
        .arg(slot)
        .arg(padding)
        .arg(zoom)
        .arg(reach)
        .arg(labels().join(QStringLiteral("\", \"")))
        .arg([] {
            // The template holds the outermost quotes and the separator closes one string and
            // opens the next, so two names give ["#rrggbb", "#rrggbb"]. QColor::name() leaves out
            // alpha.
            QStringList names;
            for (const QColor& colour : colours())
                names.append(colour.name());
            return names.join(QStringLiteral("\", \""));
        }())
        .arg(windowWidth)
        .arg(windowHeight)
        .arg(barHeight)
        .toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    // The choice of renderer has to be made before the first window starts its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(scene());
    // QML that fails to load leaves no root object, which ends the program with 1 instead of an
    // event loop without a window.
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    // A QML Window starts hidden, so the panel setup is done before it first appears.
    makeDockPanel(*window);
    window->show();
    return app.exec();
}

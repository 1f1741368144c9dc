import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// A series of values as a smooth line over a fading area, with a dot on the last value. Fewer
// than two values draw nothing.
Item {
    id: root

    property var values: []
    property color color: "steelblue"

    readonly property bool drawn: values && values.length >= 2
    readonly property point last: CardKit.chartLast(values, width, height)

    Shape {
        anchors.fill: parent
        visible: root.drawn
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: root.height
                GradientStop { position: 0; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.32) }
                GradientStop { position: 1; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0) }
            }
            PathSvg { path: CardKit.chartArea(root.values, root.width, root.height) }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: CardKit.chartLine(root.values, root.width, root.height) }
        }
    }

    Rectangle {
        objectName: "lastDot"
        visible: root.drawn
        x: root.last.x - 2.5
        y: root.last.y - 2.5
        width: 5
        height: 5
        radius: 2.5
        color: root.color
        border.color: Qt.rgba(1, 1, 1, 0.8)
        border.width: 1
    }
}

import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The run state of one shortcut: a turning arc while it runs, the green check or red cross for
// the moment after, else the play symbol. The marks grow in and fade when `animated`.
Item {
    id: root

    // "running", "succeeded", "failed" or "idle".
    property string state_: "idle"
    property real size: 12
    property color idle: "grey"
    property bool dark: false
    property bool animated: true
    // What assistive tools read, e.g. "Backup: failed"; nothing when empty.
    property string label: ""

    readonly property string symbol: ShortcutsFace.symbol(state_)
    readonly property bool marked: state_ === "succeeded" || state_ === "failed"

    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Accessible.ignored: label === ""

    implicitWidth: size * 1.2
    implicitHeight: size * 1.2

    Shape {
        id: spinner
        objectName: "spinner"
        visible: root.state_ === "running"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        ShapePath {
            strokeColor: Qt.rgba(root.idle.r, root.idle.g, root.idle.b, 0.8)
            strokeWidth: Math.max(1.5, root.size * 0.14)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.size / 2 - Math.max(1.5, root.size * 0.14) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            running: spinner.visible
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }

    SymbolIcon {
        objectName: "statusSymbol"
        visible: root.state_ !== "running"
        anchors.centerIn: parent
        name: root.symbol
        size: root.size
        color: ShortcutsFace.color(root.state_, root.dark, root.idle)
    }

    // A mark grows from nothing as it comes.
    onMarkedChanged: if (marked && animated) appear.restart()
    ParallelAnimation {
        id: appear
        NumberAnimation {
            target: root
            property: "scale"
            from: 0.00001
            to: 1
            duration: 220
            easing.type: Easing.OutBack
        }
        NumberAnimation {
            target: root
            property: "opacity"
            from: 0
            to: 1
            duration: 180
        }
    }
}

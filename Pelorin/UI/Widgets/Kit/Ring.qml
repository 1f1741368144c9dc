import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// A circular gauge: a full circle in `track` and over it, from the top clockwise, an arc in
// `color` for `progress` (held to a dot … the full circle), with any content centred inside. It
// fills the square its caller gives it; both strokes stay inside that square. A change of the
// progress glides the arc's end there on a spring.
Item {
    id: root

    property real progress: 0
    property color color: "grey"
    property color track: Qt.rgba(0.5, 0.5, 0.5, 0.18)
    // The width of both strokes; every caller says it.
    property real lineWidth: 3
    // What shows in the middle, centred.
    default property Item content: null
    onContentChanged: {
        if (content) {
            content.parent = middle
            content.anchors.centerIn = middle
        }
    }

    // The drawn share of the circle.
    property real trim: Gauges.ringTrim(root.progress)
    Behavior on trim {
        DockSpring { response: 0.6; dampingFraction: 0.8; precision: 0.001 }
    }

    readonly property real side: Math.min(width, height)
    // The circle the strokes run along, inset by half a stroke.
    readonly property real diameter: Math.max(0, side - lineWidth)

    Shape {
        id: shape
        objectName: "ringShape"
        anchors.centerIn: parent
        width: root.side
        height: root.side
        ShapePath {
            objectName: "ringTrack"
            fillColor: "transparent"
            strokeColor: root.track
            strokeWidth: root.lineWidth
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            PathAngleArc {
                centerX: root.side / 2
                centerY: root.side / 2
                radiusX: root.diameter / 2
                radiusY: root.diameter / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            objectName: "ringArc"
            fillColor: "transparent"
            strokeColor: root.color
            strokeWidth: root.lineWidth
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.side / 2
                centerY: root.side / 2
                radiusX: root.diameter / 2
                radiusY: root.diameter / 2
                startAngle: -90
                sweepAngle: 360 * root.trim
            }
        }
    }

    Item {
        id: middle
        objectName: "ringContent"
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
    }
}

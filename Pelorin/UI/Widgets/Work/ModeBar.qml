import QtQuick
import Pelorin.UI

// The thin bar of the day's time split by mode: a capsule segment in each mode's colour for the
// modes with time, in mode order from the leading edge, over a capsule track.
Item {
    id: root

    // The day's time per mode: its `bar` gives every mode in order, { color, share } each.
    property TodayFace face
    readonly property var segments: face ? face.bar : []
    property color track: Qt.rgba(0, 0, 0, 0.12)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.track
    }

    // Minimum widths and gaps can add up past the bar: the rest is cut off at its end.
    Item {
        anchors.fill: parent
        clip: true

        Row {
            height: parent.height
            spacing: 1.5

            Repeater {
                model: root.segments.length
                Rectangle {
                    required property int index
                    readonly property var segment: root.segments[index] || ({ color: "grey", share: 0 })
                    objectName: "modeSegment"
                    visible: segment.share > 0
                    height: root.height
                    width: root.face ? root.face.segmentWidth(segment.share, root.width) : 0
                    radius: height / 2
                    color: segment.color
                    Behavior on width { DockSpring { response: 0.6; dampingFraction: 0.85; precision: 0.5 } }
                }
            }
        }
    }
}

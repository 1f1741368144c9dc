import QtQuick
import Pelorin.UI

// A thin progress bar: a 5-point capsule track with the filled part from the leading edge. A
// missing fraction fills nothing.
Item {
    id: root

    property var fraction: undefined
    property color color: "grey"
    // The track's colour: a faint tone of the text colour.
    property color trackColor: Qt.rgba(0.5, 0.5, 0.5, 0.18)

    implicitHeight: 5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.trackColor
    }

    Rectangle {
        objectName: "fill"
        height: parent.height
        width: CardKit.barFill(root.fraction === undefined || root.fraction === null ? 0 : root.fraction,
                               root.width)
        radius: height / 2
        color: root.color
    }
}

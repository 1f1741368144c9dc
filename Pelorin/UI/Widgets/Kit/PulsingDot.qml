import QtQuick
import Pelorin.UI

// A 6-point status dot that can breathe: while `pulsing`, a halo of its colour swells to 2.2
// times its size and fades out, once every 1.4 s, to mark something live or under way. The halo
// takes no room: the dot's frame stays 6 by 6 and the halo reaches over its neighbours. Not
// pulsing, the halo lies hidden behind the dot and nothing runs.
Item {
    id: root

    property color color: "grey"
    property bool pulsing: false

    width: 6
    height: 6
    implicitWidth: 6
    implicitHeight: 6

    Rectangle {
        id: halo
        objectName: "halo"
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.35 * root.color.a)
    }

    Rectangle {
        objectName: "dot"
        anchors.fill: parent
        radius: width / 2
        color: root.color
    }

    // Breathes only while it can be seen; each start begins from the dot's size.
    ParallelAnimation {
        id: breathe
        objectName: "breathe"
        running: root.pulsing && root.visible
        loops: Animation.Infinite
        NumberAnimation {
            target: halo; property: "scale"; from: 1; to: 2.2; duration: 1400
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: halo; property: "opacity"; from: 1; to: 0; duration: 1400
            easing.type: Easing.OutQuad
        }
        onRunningChanged: {
            if (!running) {
                halo.scale = 1
                halo.opacity = 1
            }
        }
    }
}

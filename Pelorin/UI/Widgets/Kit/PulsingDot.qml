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

    // How far the breath has come, 0 … 1 over 1.4 s.
    property real breath: 0
    // The breath eases out: the halo swells fast and slows as it fades.
    readonly property real eased: 1 - (1 - breath) * (1 - breath)

    Rectangle {
        id: halo
        objectName: "halo"
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.35 * root.color.a)
        scale: 1 + 1.2 * root.eased
        opacity: 1 - root.eased
    }

    Rectangle {
        objectName: "dot"
        anchors.fill: parent
        radius: width / 2
        color: root.color
    }

    // Breathes only while it can be seen (shown, in a shown window); each start begins from the
    // dot's size. The halo grows by about half a pixel a step, so it steps a tenth of a second at
    // a time: the window draws a small frame ten times a second, not at the display's rate.
    Timer {
        id: breathe
        objectName: "breathe"
        interval: 100
        repeat: true
        running: root.pulsing && root.visible && root.Window.window !== null
                 && root.Window.window.visible
        onTriggered: root.breath = (Math.round(root.breath * 14) + 1) % 14 / 14
        onRunningChanged: root.breath = running ? 1 / 14 : 0
    }
}

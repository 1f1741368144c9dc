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

    // The breath runs in `steps` steps over 1.4 s, each as large to the eye as the others: the
    // halo eases out, so the early steps come quickly and the late ones slowly. Its edge moves
    // about a pixel a step (3.6 pixels a side in all): a finer step draws frames no one tells
    // apart, and each frame costs the window a paint for as long as the dot is live.
    readonly property int steps: 4
    property int step: 0
    // How far the breath has come, 0 … 1 over 1.4 s, and the eased share of it that sizes the
    // halo: the halo swells fast and slows as it fades.
    readonly property real breath: root.timeAt(root.step)
    readonly property real eased: root.step / root.steps

    function timeAt(step) {
        return step >= root.steps ? 1 : 1 - Math.sqrt(1 - step / root.steps)
    }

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

    // Breathes only while it can be seen (`Sight`); each start begins from the dot's size. The
    // window draws a small frame at each step, about three times a second, not at the display's
    // rate.
    Timer {
        id: breathe
        objectName: "breathe"
        interval: Math.round(1400 * (root.timeAt(root.step + 1) - root.timeAt(root.step)))
        repeat: true
        running: root.pulsing && root.Sight.seen
        onTriggered: root.step = (root.step + 1) % root.steps
        onRunningChanged: root.step = running ? 1 : 0
    }
}

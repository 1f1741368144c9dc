import QtQuick
import Pelorin.UI

// Three bars that dance while the music plays and stand at 30 % while it is paused. They move
// four times a second (never more often than ten), only while playing and shown: at ten a playing
// card alone cost more than every other card at rest together.
Item {
    id: root

    property bool isPlaying: false
    property color color: "white"

    // Seconds since 2001-01-01, the bars' clock.
    property real t: 0
    readonly property real gap: width * 0.14
    readonly property real barWidth: Math.max(1, (width - 2 * gap) / 3)

    Timer {
        interval: 250
        repeat: true
        triggeredOnStart: true
        running: root.isPlaying && root.Sight.seen
        onTriggered: root.t = Date.now() / 1000 - 978307200
    }

    Repeater {
        model: 3
        Rectangle {
            required property int index
            objectName: "bar" + index
            x: index * (root.barWidth + root.gap)
            width: root.barWidth
            height: root.height * NowPlayingFace.barLevel(index, root.t, root.isPlaying)
            anchors.bottom: parent.bottom
            radius: width / 2
            color: root.color
        }
    }
}

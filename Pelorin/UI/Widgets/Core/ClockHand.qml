import QtQuick
import Pelorin.UI

// One hand of the clock card's dial: a capsule from the dial's centre outwards, turned clockwise
// from 12 by `angle` degrees.
Item {
    id: root

    property real dialSide: 40
    // The hand's length as a share of the dial's side.
    property real length: 0.3
    property real thickness: 1
    property color color: "black"
    property real angle: 0
    // The second hand springs to each new second, always forward.
    property bool springs: false

    anchors.fill: parent
    rotation: angle
    Behavior on rotation {
        enabled: root.springs
        RotationAnimation {
            direction: RotationAnimation.Clockwise
            duration: 300
            easing.type: Easing.OutBack
            easing.overshoot: 2
        }
    }

    Rectangle {
        width: root.thickness
        height: root.dialSide * root.length
        radius: width / 2
        x: (root.dialSide - width) / 2
        y: root.dialSide / 2 - height
        color: root.color
    }
}

import QtQuick
import Pelorin.UI

// The garden plant's flower: five round petals about a golden heart, in a square of `size`.
Item {
    id: root

    property color color: "pink"
    property real size: 20

    width: size
    height: size

    Repeater {
        model: 5
        Item {
            required property int index
            anchors.fill: parent
            rotation: 72 * index
            Rectangle {
                readonly property real d: 0.42 * root.size
                x: (root.size - d) / 2
                y: (root.size - d) / 2 - 0.24 * root.size
                width: d
                height: d
                radius: d / 2
                antialiasing: true
                color: CardKit.mix(root.color, "white", 0.15)
            }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 0.3 * root.size
        height: width
        radius: width / 2
        antialiasing: true
        color: Qt.rgba(1.0, 0.82, 0.30, 1)
    }
}

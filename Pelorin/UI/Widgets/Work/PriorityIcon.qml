import QtQuick
import Pelorin.UI

// A Linear issue's priority: the urgent mark in orange, three bars filled to the priority's
// level, or a dash for none; its name as the tooltip and accessible name.
Item {
    id: root

    property string symbol: "minus"
    // The share of the bars drawn, 0…1; negative for a symbol without bars.
    property real fill: -1
    property string name
    property bool urgent: false
    property color color: "grey"
    property real size: 11

    implicitWidth: size
    implicitHeight: size
    Accessible.name: name

    SymbolIcon {
        visible: root.symbol !== "cellularbars"
        anchors.centerIn: parent
        name: root.symbol
        size: root.size
        color: root.urgent ? "#FF9500" : root.color
    }

    Row {
        visible: root.symbol === "cellularbars"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: root.size * 0.1
        Repeater {
            model: 3
            Rectangle {
                required property int index
                anchors.bottom: parent.bottom
                width: root.size * 0.24
                height: root.size * (0.4 + 0.3 * index)
                radius: width / 3
                color: root.color
                opacity: (index + 1) / 3 <= root.fill + 0.01 ? 1 : 0.3
            }
        }
    }
}

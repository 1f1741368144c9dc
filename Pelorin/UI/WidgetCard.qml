import QtQuick
import Pelorin.UI

// One placed widget as the card of its kind, laid out at the size its place allows.
Item {
    id: root

    // The placed widget: { kind: "timer", size: "medium" } (the stored names).
    property var item
    property WidgetContext context

    readonly property real side: root.context ? root.context.cardHeight : 96
    readonly property string layoutSize: root.context && root.context.vertical ? "small"
                                                                                 : (root.item ? root.item.size : "small")

    implicitHeight: side
    implicitWidth: layoutSize === "large" ? Math.max(245, 3.9 * side)
                                          : layoutSize === "medium" ? Math.max(150, 2.5 * side) : side

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(0.5, 0.5, 0.5, 0.25)

        Text {
            anchors.centerIn: parent
            text: root.item ? root.item.kind : ""
            textFormat: Text.PlainText
        }
    }
}

import QtQuick
import Pelorin.UI

// One clickable row of a list in a details popover: its content stretched across the row, padded
// 8 points at the sides and 6 above and below, on a rounded highlight while the pointer is over
// it. The whole row takes clicks, not only what its content draws.
Item {
    id: root

    // Dark appearance: the highlight is a tone of white, else of black.
    property bool dark: false
    readonly property bool hovering: hover.hovered
    // What the row shows; laid out at the row's width less the padding.
    default property alias content: holder.data

    signal action()

    implicitWidth: holder.childrenRect.width + 16
    implicitHeight: holder.childrenRect.height + 12

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: 7
        color: root.dark ? Qt.rgba(1, 1, 1, root.hovering ? 0.08 : 0)
                         : Qt.rgba(0, 0, 0, root.hovering ? 0.08 : 0)
    }

    Item {
        id: holder
        objectName: "rowContent"
        x: 8
        y: 6
        width: Math.max(0, root.width - 16)
        height: Math.max(0, root.height - 12)
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.action()
    }

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.action()
}

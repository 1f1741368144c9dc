import QtQuick
import Pelorin.UI

// The dock tile of one minimized window: its app's icon with a small window badge in the
// bottom-trailing corner. A click (or "Show Window" in its menu) brings the window back, and the
// tile leaves the dock at once.
StackTile {
    id: root

    required property string key

    objectName: "minimizedTile:" + key
    part: tileModel
    toolTip: tileModel.toolTip
    accessibleName: tileModel.accessibleName
    onClicked: tileModel.restore()

    MinimizedTileModel {
        id: tileModel
        dock: root.dock
        key: root.key
    }

    TileLabel {
        id: label
        icon: tileModel.icon
        hasIcon: tileModel.hasIcon
        iconSize: root.iconSize
        lifted: root.hovering
        position: root.position
    }

    // The window badge, lifted with the picture about the same edge but without a spring.
    Item {
        anchors.fill: label
        transform: Scale {
            origin.x: root.position === "left" ? 0 : root.position === "right" ? label.width : label.width / 2
            origin.y: root.position === "bottom" ? label.height : label.height / 2
            xScale: label.liftScale
            yScale: label.liftScale
        }

        Rectangle {
            objectName: "windowBadge"
            readonly property real glyphSize: 0.26 * root.iconSize
            width: glyphSize + 6
            height: width
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.55)
            // In the label's bottom-trailing corner, then 2 right and 4 up.
            x: label.width - width + 2
            y: label.height - height - 4

            SymbolIcon {
                anchors.centerIn: parent
                name: "macwindow"
                size: parent.glyphSize
                color: "white"
            }
        }
    }
}

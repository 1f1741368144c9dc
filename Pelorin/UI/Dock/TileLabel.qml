import QtQuick
import Pelorin.UI

// The picture of every stack tile: an icon of the dock's icon size, with the room of the app
// buttons' running dot kept on the screen edge's side (and no dot), so that it lines up with
// the app icons beside it; lifted by 1.12 away from the screen edge while `lifted`.
Item {
    id: root

    // The picture (a QIcon); nothing is drawn without one.
    property var icon
    property bool hasIcon: false
    // A symbol drawn in the picture's place when there is no icon; none when empty.
    property string symbol
    property bool dark: false
    property real iconSize: 44
    property bool lifted: false
    // The screen edge the dock stands on: "bottom", "left" or "right".
    property string position: "bottom"

    readonly property real liftScale: lifted ? 1.12 : 1
    property real shownScale: liftScale
    Behavior on shownScale { DockSpring { response: 0.25; dampingFraction: 1 } }

    implicitWidth: dotted.implicitWidth
    implicitHeight: dotted.implicitHeight

    IconWithDot {
        id: dotted
        showsDot: false
        position: root.position
        iconSize: root.iconSize

        AppIconPicture {
            objectName: "tilePicture"
            width: root.iconSize
            height: root.iconSize
            visible: root.hasIcon
            icon: root.icon
        }

        Rectangle {
            objectName: "tileSymbol"
            width: root.iconSize
            height: root.iconSize
            visible: !root.hasIcon && root.symbol.length > 0
            radius: root.iconSize * 0.22
            color: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.08)

            SymbolIcon {
                anchors.centerIn: parent
                name: root.symbol
                size: root.iconSize * 0.6
                color: root.dark ? "white" : Qt.rgba(0, 0, 0, 0.75)
            }
        }
    }

    // About the middle of the side on the screen edge: the picture grows away from it.
    transform: Scale {
        origin.x: root.position === "left" ? 0 : root.position === "right" ? root.width : root.width / 2
        origin.y: root.position === "bottom" ? root.height : root.height / 2
        xScale: root.shownScale
        yScale: root.shownScale
    }
}

import QtQuick
import QtQuick.Window
import Pelorin.UI

// What every stack tile of the dock shares: a plain button around its picture, the hover flag,
// a tooltip beside the tile toward the inside of the screen, an accessibility label and the
// context menu of the object behind it.
Item {
    id: tile

    required property DockViewModel dock
    // The object behind the tile, whose menu a right click opens.
    property QtObject part
    property string toolTip
    property string accessibleName
    readonly property bool hovering: hover.hovered
    readonly property string position: dock.position
    readonly property real iconSize: dock.iconSize
    readonly property bool dark: dock.dark === true
    default property alias content: holder.data

    signal clicked()

    implicitWidth: position === "bottom" ? iconSize : iconSize + 7
    implicitHeight: position === "bottom" ? iconSize + 7 : iconSize

    Item {
        id: holder
        anchors.fill: parent
    }

    // A handler, so that the pointer is seen over the tile whatever takes its clicks.
    HoverHandler {
        id: hover
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: event => {
            if (event.button === Qt.RightButton && tile.part)
                tile.part.popupMenu()
        }
        onClicked: event => {
            if (event.button === Qt.LeftButton)
                tile.clicked()
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: tile.accessibleName
    Accessible.onPressAction: tile.clicked()

    function globalRect() {
        const origin = tile.mapToGlobal(0, 0)
        return Qt.rect(origin.x, origin.y, tile.width, tile.height)
    }

    function placeTip(tipWindow) {
        const r = globalRect()
        const grown = tile.iconSize * 0.12 + 8
        const screenX = tile.Screen.virtualX
        const screenW = tile.Screen.width
        if (tile.position === "bottom") {
            const x = r.x + (r.width - tipWindow.width) / 2
            tipWindow.x = Math.round(Math.max(screenX, Math.min(x, screenX + screenW - tipWindow.width)))
            tipWindow.y = Math.round(r.y - grown - tipWindow.height)
        } else {
            tipWindow.x = Math.round(tile.position === "left" ? r.x + r.width + grown
                                                              : r.x - grown - tipWindow.width)
            tipWindow.y = Math.round(r.y + (r.height - tipWindow.height) / 2)
        }
    }

    // The tooltip after 0.7 s at rest on the tile; it goes with the pointer or a press.
    readonly property bool wantsTip: tile.hovering && tile.toolTip.length > 0 && !mouse.pressed
    onWantsTipChanged: if (!wantsTip && tipWindow) tipWindow.shown = false
    Timer {
        id: tipDelay
        interval: 700
        running: tile.wantsTip
        onTriggered: {
            if (!tile.tipWindow)
                tile.tipWindow = tipComponent.createObject(tile)
            tile.tipWindow.shown = true
        }
    }

    // The tooltip's window is made the first time it shows, and kept.
    property NameLabelWindow tipWindow: null
    Component {
        id: tipComponent
        NameLabelWindow {
            id: tip
            objectName: "toolTip"
            dock: tile.dock
            text: tile.toolTip
            dark: tile.dark
            onAboutToShow: tile.placeTip(tip)
            onWidthChanged: if (shown) tile.placeTip(tip)
        }
    }
}

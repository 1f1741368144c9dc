import QtQuick
import Pelorin.UI

// The dock's Downloads tile: the folder's icon; a click opens the list of its newest entries
// beside the tile (read afresh each time) or closes it; its menu opens the folder. Nothing
// dropped on it is taken.
StackTile {
    id: root

    objectName: "downloadsTile"
    part: tileModel
    toolTip: tileModel.toolTip
    accessibleName: tileModel.toolTip
    onClicked: tileModel.click()

    DownloadsTileModel {
        id: tileModel
        dock: root.dock
    }

    TileLabel {
        icon: tileModel.folderIcon
        hasIcon: tileModel.hasFolderIcon
        symbol: "folder.download"
        dark: root.dark
        iconSize: root.iconSize
        lifted: root.hovering
        position: root.position
    }

    // The list's side of the tile: away from the screen edge.
    function placeList() {
        const list = listLoader.item
        if (!list)
            return
        const origin = root.mapToGlobal(0, 0)
        const gap = root.iconSize * 0.12 + 8
        const screenX = root.Screen.virtualX
        const screenY = root.Screen.virtualY
        if (root.position === "bottom") {
            const x = origin.x + (root.width - list.width) / 2
            list.x = Math.round(Math.max(screenX, Math.min(x, screenX + root.Screen.width - list.width)))
            list.y = Math.round(origin.y - gap - list.height)
        } else {
            list.x = Math.round(root.position === "left" ? origin.x + root.width + gap
                                                         : origin.x - gap - list.width)
            const y = origin.y + (root.height - list.height) / 2
            list.y = Math.round(Math.max(screenY, Math.min(y, screenY + root.Screen.height - list.height)))
        }
    }

    // The list's window is made the first time the list opens: it is the only part of the dock
    // that uses the controls library, which then loads only when needed.
    Loader {
        id: listLoader
        onLoaded: {
            item.dock = root.dock
            item.tile = tileModel
        }
    }
    Connections {
        target: tileModel
        function onShowingChanged() {
            if (tileModel.showing && listLoader.status === Loader.Null)
                listLoader.source = "DownloadsList.qml"
        }
    }
    Connections {
        target: listLoader.item
        function onAboutToShow() { root.placeList() }
        function onHeightChanged() { if (listLoader.item.shown) root.placeList() }
    }
}

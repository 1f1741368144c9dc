import QtQuick
import Pelorin.UI

// The dock's Trash: full or empty as the Trash is, lifted under the pointer and under a drag of
// files. A click opens it in the file manager; files dropped on it go to the Trash; its menu
// opens or empties it.
StackTile {
    id: root

    objectName: "trashTile"
    part: tileModel
    toolTip: tileModel.toolTip
    accessibleName: tileModel.accessibleName
    onClicked: tileModel.open()

    TrashTileModel {
        id: tileModel
        dock: root.dock
    }

    TileLabel {
        icon: tileModel.icon
        hasIcon: tileModel.hasIcon
        symbol: "trash"
        dark: root.dark
        iconSize: root.iconSize
        lifted: root.hovering || drop.containsDrag
        position: root.position
    }

    DropArea {
        id: drop
        objectName: "trashDrop"
        anchors.fill: parent

        // Taken as a copy where the source allows it, so that a source offering to move never
        // deletes anything itself: the Trash keeps what it was given.
        function take(event) {
            event.accept(event.supportedActions & Qt.CopyAction ? Qt.CopyAction : event.proposedAction)
        }

        onEntered: drag => {
            if (tileModel.accepts(drag.urls))
                take(drag)
            else
                drag.accepted = false
        }
        onPositionChanged: drag => take(drag)
        onDropped: event => {
            if (tileModel.drop(event.urls))
                take(event)
            else
                event.accepted = false
        }
    }
}

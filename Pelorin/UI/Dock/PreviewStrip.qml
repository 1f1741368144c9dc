import QtQuick
import Pelorin.UI

// The row of window pictures in an app button's preview popover, one tile per shown preview,
// stacked when `vertical`; picking a tile reports that preview's id.
Item {
    id: root

    property ShownPreviews shown
    property bool vertical: false
    property bool dark: false
    signal picked(var previewID)

    readonly property int padding: 10
    readonly property int spacing: 10
    // Around each tile's picture and title.
    readonly property int tilePadding: 6
    readonly property int titleHeight: 16
    // Every tile is as wide as the widest thumbnail, so titles have the same room.
    readonly property int tileWidth: 220 + 2 * tilePadding
    // Reckoned from the previews rather than from the laid-out tiles, so that the popover has
    // its size before it is first shown.
    readonly property size tilesSize: {
        const previews = shown ? shown.previews : []
        let along = 0
        let across = 0
        for (let i = 0; i < previews.length; ++i) {
            const w = tileWidth
            const h = previews[i].height + 6 + titleHeight + 2 * tilePadding
            if (vertical) {
                along += h + (i > 0 ? spacing : 0)
                across = Math.max(across, w)
            } else {
                along += w + (i > 0 ? spacing : 0)
                across = Math.max(across, h)
            }
        }
        return vertical ? Qt.size(across, along) : Qt.size(along, across)
    }
    implicitWidth: tilesSize.width + 2 * padding
    implicitHeight: tilesSize.height + 2 * padding

    // In a row the tiles line up at their tops; in a column they are centred.
    Grid {
        id: tiles
        x: root.padding
        y: root.padding
        rows: root.vertical ? -1 : 1
        columns: root.vertical ? 1 : -1
        spacing: root.spacing
        verticalItemAlignment: Grid.AlignTop
        horizontalItemAlignment: Grid.AlignHCenter

        Repeater {
            model: root.shown ? root.shown.previews : []

            Item {
                id: tile
                required property var modelData
                objectName: "preview:" + modelData.id
                width: root.tileWidth
                height: content.height + 2 * root.tilePadding

                // The highlight under the pointer, at once.
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: root.dark ? Qt.rgba(1, 1, 1, tileHover.hovered ? 0.08 : 0)
                                     : Qt.rgba(0, 0, 0, tileHover.hovered ? 0.08 : 0)
                }

                Column {
                    id: content
                    x: root.tilePadding
                    y: root.tilePadding
                    width: parent.width - 2 * root.tilePadding
                    spacing: 6

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: picture.width
                        height: picture.height

                        // A soft shadow below the picture.
                        Rectangle {
                            x: 0
                            y: 1
                            width: picture.width
                            height: picture.height
                            radius: 6
                            color: Qt.rgba(0, 0, 0, 0.15)
                        }

                        PreviewPicture {
                            id: picture
                            width: tile.modelData.width
                            height: tile.modelData.height
                            image: tile.modelData.image
                        }

                        // A hairline, so that a window as pale as the popover still stands out.
                        Rectangle {
                            anchors.fill: picture
                            radius: 6
                            color: "transparent"
                            border.width: 1
                            border.color: root.dark ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.18)
                        }
                    }

                    Text {
                        width: parent.width
                        height: root.titleHeight
                        text: tile.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignHCenter
                        color: root.dark ? "white" : Qt.rgba(0, 0, 0, 0.85)
                        font.pixelSize: 11
                    }
                }

                // A handler, not a hover-taking area, so the popover still sees the pointer.
                HoverHandler {
                    id: tileHover
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.picked(tile.modelData.id)
                }
            }
        }
    }
}

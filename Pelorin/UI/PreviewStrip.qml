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
    readonly property int titleHeight: 20
    // Reckoned from the previews rather than from the laid-out tiles, so that the popover has
    // its size before it is first shown.
    readonly property size tilesSize: {
        const previews = shown ? shown.previews : []
        let along = 0
        let across = 0
        for (let i = 0; i < previews.length; ++i) {
            const w = previews[i].width + 4
            const h = previews[i].height + 4 + 4 + titleHeight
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

    Grid {
        id: tiles
        x: root.padding
        y: root.padding
        rows: root.vertical ? -1 : 1
        columns: root.vertical ? 1 : -1
        spacing: root.spacing
        verticalItemAlignment: Grid.AlignTop

        Repeater {
            model: root.shown ? root.shown.previews : []

            Item {
                id: tile
                required property var modelData
                objectName: "preview:" + modelData.id
                width: content.width
                height: content.height

                Column {
                    id: content
                    spacing: 4

                    Rectangle {
                        width: picture.width + 4
                        height: picture.height + 4
                        radius: 6
                        color: "transparent"
                        border.width: 2
                        border.color: tileHover.hovered ? Qt.rgba(0.2, 0.5, 1, 0.9) : "transparent"

                        // A hairline, so that a window as pale as the popover still stands out.
                        Rectangle {
                            x: 1
                            y: 1
                            width: parent.width - 2
                            height: parent.height - 2
                            color: "transparent"
                            border.width: 1
                            border.color: root.dark ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.18)
                            visible: !tileHover.hovered
                        }

                        PreviewPicture {
                            id: picture
                            x: 2
                            y: 2
                            width: tile.modelData.width
                            height: tile.modelData.height
                            image: tile.modelData.image
                        }
                    }

                    Text {
                        width: picture.width + 4
                        height: root.titleHeight
                        text: tile.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        color: root.dark ? "white" : Qt.rgba(0, 0, 0, 0.85)
                        font.pixelSize: 12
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

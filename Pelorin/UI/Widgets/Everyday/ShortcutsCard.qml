import QtQuick
import Pelorin.UI

// The shortcuts widget's face: the pinned scripts, each a tile that runs it with one click and
// shows whether it runs, just succeeded or just failed. Small cards show the first pin and run it
// on a click; with no pins the card says what to do: with no scripts at all a click opens their
// folder, else the details, where scripts are pinned.
Item {
    id: root

    // The hub's `ShortcutsRunner`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real textSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property var pinned: model ? model.pinned : []
    readonly property var running: model ? model.running : []
    readonly property var finished: model ? model.finished : ({})
    readonly property bool noScripts: ShortcutsFace.noScripts(model ? model.all : undefined)
    readonly property var shown: ShortcutsFace.shown(size, pinned)
    readonly property bool tall: shown.length < 3
    readonly property real tileHeight: Math.max(h * (tall ? 0.3 : 0.2), CardKit.lineHeight(textSize + 1))
    // Room for the name under the status (small) or the eyebrow over the tiles (larger); else the
    // status or one row of tiles alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [textSize], h * 0.3 + 3)
                                                   : CardKit.fits(size, h, [textSize], tileHeight)
    readonly property var tiles: roomy && CardKit.fits(size, h, [textSize], 2 * tileHeight + 4) ? shown
                                                                                                : shown.slice(0, 2)
    readonly property bool dark: context ? context.dark : false
    // The tile under the pointer, whose run the hover text offers.
    property string hoveredTile: ""

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    function stateOf(name) {
        return ShortcutsFace.state(name, root.running, root.finished)
    }

    LookReader {
        id: reader
        kind: "shortcuts"
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "shortcuts", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: root.hoveredTile !== "" ? ShortcutsFace.runHelp(root.hoveredTile)
                                      : ShortcutsFace.help(root.size, root.pinned, root.noScripts,
                                                           root.model ? root.model.folderText : "")
        // With nothing to run yet, a click opens the folder where scripts go.
        primary: root.pinned.length === 0
                 ? (root.noScripts ? function() { if (root.model) root.model.openFolder() } : null)
                 : (root.size === "small" ? function() { if (root.model) root.model.run(root.pinned[0]) }
                                          : null)
        onOpened: if (root.model) root.model.load()

        Item {
            anchors.fill: parent

            SetupFace {
                objectName: "shortcutsSetup"
                visible: root.pinned.length === 0
                anchors.fill: parent
                enabled: false
                kind: "shortcuts"
                action: ShortcutsFace.setupAction(root.size, root.noScripts)
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "smallShortcut"
                visible: root.size === "small" && root.pinned.length > 0
                enabled: false
                anchors.centerIn: parent
                width: parent.width
                spacing: 3

                Item {
                    width: parent.width
                    height: root.h * 0.3
                    ShortcutStatus {
                        anchors.centerIn: parent
                        state_: root.pinned.length > 0 ? root.stateOf(root.pinned[0]) : "idle"
                        label: root.pinned.length > 0 ? root.pinned[0] + ": " + state_ : ""
                        size: root.h * 0.24
                        idle: reader.look.accent
                        dark: root.dark
                    }
                }
                Text {
                    objectName: "smallName"
                    visible: root.roomy
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.pinned.length > 0 ? root.pinned[0] : ""
                    textFormat: Text.PlainText
                    color: reader.look.ink
                    font.pixelSize: root.textSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(root.textSize * 0.8)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Item {
                visible: root.size !== "small" && root.pinned.length > 0
                anchors.fill: parent

                Eyebrow {
                    objectName: "shortcutsEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "square.stack.3d.up.fill"
                    text: "Shortcuts"
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Grid {
                    objectName: "tiles"
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    columns: 2
                    columnSpacing: 5
                    rowSpacing: 4

                    Repeater {
                        model: root.size === "small" ? [] : root.tiles
                        Item {
                            id: tile
                            required property string modelData
                            objectName: "tile:" + modelData
                            width: Math.max(10, (parent.width - 5) / 2)
                            height: Math.max(root.tileHeight, label.implicitHeight)

                            Accessible.role: Accessible.Button
                            Accessible.name: "Run " + modelData
                            Accessible.onPressAction: if (root.model) root.model.run(modelData)

                            PressStyle {
                                anchors.fill: parent
                                pressed: tileTap.pressed
                                Rectangle {
                                    width: tile.width
                                    height: tile.height
                                    radius: 6
                                    color: reader.look.platter
                                    opacity: 0.75
                                }
                                Row {
                                    id: label
                                    x: 6
                                    width: tile.width - 12
                                    height: tile.height
                                    spacing: 4
                                    ShortcutStatus {
                                        id: status
                                        anchors.verticalCenter: parent.verticalCenter
                                        state_: root.stateOf(tile.modelData)
                                        label: tile.modelData + ": " + state_
                                        size: root.textSize
                                        idle: reader.look.accent
                                        dark: root.dark
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: label.width - status.width - label.spacing
                                        text: tile.modelData
                                        textFormat: Text.PlainText
                                        color: reader.look.ink
                                        font.pixelSize: root.textSize + 1
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                            }

                            HoverHandler {
                                onHoveredChanged: {
                                    if (hovered)
                                        root.hoveredTile = tile.modelData
                                    else if (root.hoveredTile === tile.modelData)
                                        root.hoveredTile = ""
                                }
                            }
                            // Takes the press for itself, so the card doesn't open its details.
                            TapHandler {
                                id: tileTap
                                enabled: !(root.context && root.context.isPreview)
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: if (root.model) root.model.run(tile.modelData)
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "ShortcutsPopover"
                bind: ({
                    model: () => root.model,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

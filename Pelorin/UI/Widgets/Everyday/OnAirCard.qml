import QtQuick
import Pelorin.UI

// The on-air card: lights up while some app uses the microphone or a camera, and mutes the
// microphone with one click (medium and large cards; small ones through the details).
Item {
    id: root

    // The OnAir model.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool micLive: model ? model.micLive : false
    readonly property bool cameraLive: model ? model.cameraLive : false
    readonly property bool micMuted: model ? model.micMuted : false
    readonly property bool available: model ? model.isAvailable : true
    readonly property bool live: micLive || cameraLive
    readonly property var look: reader.look
    readonly property color dim: Qt.rgba(look.ink.r, look.ink.g, look.ink.b, 0.55)
    readonly property real small: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real statusSize: CardKit.typeSize(h, 11.5, 0.18)
    // Room for the label under the glyphs (small) or the eyebrow over the state and its detail
    // (larger); else the glyphs or the state alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [h * 0.24, small], 4)
                                                   : CardKit.fits(size, h, [small, statusSize, CardKit.typeSize(h, 9.5, 0.14)])

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "onAir"
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "onAir", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: root.look
        help: root.available ? OnAirFace.help(root.micLive, root.cameraLive, root.micMuted)
                             : OnAirFace.unavailableMessage()

        Item {
            anchors.fill: parent

            // Without a sound server: the set-up face, saying why.
            SetupFace {
                objectName: "unavailableFace"
                visible: !root.available
                anchors.fill: parent
                kind: "onAir"
                action: OnAirFace.unavailableAction()
                size: root.size
                typeHeight: root.h
                look: root.look
            }

            // Small: the two glyphs over "LIVE" or "OFF AIR".
            Item {
                objectName: "smallFace"
                visible: root.available && root.size === "small"
                anchors.fill: parent

                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: root.h * 0.08
                        SymbolIcon {
                            objectName: "smallMic"
                            name: OnAirFace.micSymbol(root.micLive, root.micMuted)
                            size: root.h * 0.2 * 1.2
                            color: root.micLive ? OnAirFace.red : root.dim
                        }
                        SymbolIcon {
                            objectName: "smallCamera"
                            name: OnAirFace.cameraSymbol(root.cameraLive)
                            size: root.h * 0.2 * 1.2
                            color: root.cameraLive ? OnAirFace.red : root.dim
                        }
                    }
                    Text {
                        objectName: "smallLabel"
                        // Where it fits across the card.
                        visible: root.roomy && implicitWidth <= shell.width - 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.live ? qsTr("LIVE") : qsTr("OFF AIR")
                        textFormat: Text.PlainText
                        color: root.live ? OnAirFace.red : root.dim
                        font.pixelSize: root.small
                        font.bold: true
                        font.letterSpacing: 0.4
                    }
                }

                PulsingDot {
                    objectName: "smallDot"
                    visible: root.live
                    color: OnAirFace.red
                    pulsing: true
                    anchors.right: parent.right
                    anchors.top: parent.top
                }
            }

            // Medium and large: the state in words, the chips (large), the mute button.
            Item {
                id: wide
                objectName: "wideFace"
                visible: root.available && root.size !== "small"
                anchors.fill: parent

                readonly property real buttonSide: root.h * 0.4

                GlassButton {
                    id: muteButton
                    objectName: "muteButton"
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    symbol: OnAirFace.muteSymbol(root.micMuted)
                    size: wide.buttonSide
                    look: root.look
                    help: OnAirFace.muteHelp(root.micMuted)
                    prominent: root.micMuted
                    onClicked: if (root.model) root.model.toggleMicMute()
                }

                Row {
                    id: chips
                    objectName: "chips"
                    visible: root.size === "large"
                    anchors.right: muteButton.left
                    anchors.rightMargin: 8
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 6
                    OnAirChip {
                        objectName: "micChip"
                        label: "Mic"
                        on: root.micLive
                        symbol: OnAirFace.micSymbol(root.micLive, root.micMuted)
                        look: root.look
                        h: root.h
                    }
                    OnAirChip {
                        objectName: "cameraChip"
                        label: "Camera"
                        on: root.cameraLive
                        symbol: OnAirFace.cameraSymbol(root.cameraLive)
                        look: root.look
                        h: root.h
                    }
                }

                Item {
                    id: words
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: chips.visible ? chips.left : muteButton.left
                    anchors.rightMargin: 8

                    Row {
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        spacing: 4
                        PulsingDot {
                            objectName: "wideDot"
                            visible: root.live
                            color: OnAirFace.red
                            pulsing: true
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Eyebrow {
                            objectName: "eyebrow"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - (root.live ? 10 : 0)
                            text: root.live ? "On air" : "Off air"
                            color: root.live ? OnAirFace.red : root.dim
                            typeHeight: root.h
                        }
                    }

                    Column {
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        Text {
                            objectName: "status"
                            width: parent.width
                            text: OnAirFace.status(root.micLive, root.cameraLive)
                            textFormat: Text.PlainText
                            color: root.look.ink
                            font.pixelSize: root.statusSize
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "detail"
                            visible: root.roomy
                            width: parent.width
                            text: OnAirFace.detail(root.micLive, root.cameraLive, root.micMuted)
                            textFormat: Text.PlainText
                            color: root.dim
                            font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "OnAirPopover"
                bind: ({
                    model: () => root.model,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The Linear card: how many issues are assigned to the user, and the first one or two with their
// priority and state.
Item {
    id: root

    property QtObject model
    property var item
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real secondarySize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property real mainSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real countSize: CardKit.textSize(h * 0.36)
    // Room for the label under the count (small) or the eyebrow over the rows (larger); else the
    // count or the first row alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [countSize, eyebrowSize], -2)
                                                   : CardKit.fits(size, h, [eyebrowSize, mainSize, secondarySize])
    readonly property color ink: reader.look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "linear"
        context: root.context
    }

    LinearCardModel {
        id: cardModel
        feed: root.model
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "linear", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardModel.help
        onOpened: cardModel.refresh(false)

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                anchors.fill: parent
                visible: cardModel.face === "setup"
                kind: "linear"
                action: cardModel.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "linearSmall"
                visible: cardModel.face === "data" && root.size === "small"
                anchors.centerIn: parent
                spacing: -2
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardModel.count
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.countSize
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: root.roomy
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardModel.smallLabel
                    textFormat: Text.PlainText
                    color: reader.look.accent
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            Item {
                objectName: "linearWide"
                visible: cardModel.face === "data" && root.size !== "small"
                anchors.fill: parent

                Eyebrow {
                    id: linearEyebrow
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "list.bullet.circle.fill"
                    text: cardModel.eyebrow
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Column {
                    id: linearRows
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 3

                    // As many rows as fit under the eyebrow (a dock short of room squeezes the card).
                    readonly property int fitting: Math.floor((parent.height - (root.roomy ? linearEyebrow.height + 4 : 0) + spacing)
                                                              / (linearTitleMetrics.height + spacing))
                    FontMetrics {
                        id: linearTitleMetrics
                        font.pixelSize: root.size === "large" ? root.secondarySize : root.mainSize
                        font.weight: Font.DemiBold
                    }

                    Text {
                        visible: cardModel.count === 0
                        text: "Nothing assigned"
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.mainSize
                        font.weight: Font.DemiBold
                    }
                    Text {
                        visible: cardModel.count === 0 && root.roomy
                        text: "Inbox zero"
                        textFormat: Text.PlainText
                        color: root.dimInk
                        font.pixelSize: root.secondarySize
                        font.weight: Font.Medium
                    }
                    Repeater {
                        model: cardModel.rows.slice(0, Math.max(1, Math.min(root.size === "large" ? 2 : 1,
                                                                            linearRows.fitting)))
                        Row {
                            required property var modelData
                            width: parent.width
                            spacing: 5
                            PriorityIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: modelData.prioritySymbol
                                fill: modelData.priorityFill
                                name: modelData.priorityName
                                urgent: modelData.urgent
                                color: root.dimInk
                                size: root.eyebrowSize + 1
                            }
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData.stateSymbol
                                size: root.eyebrowSize + 1
                                color: modelData.started ? cardModel.systemColor("yellow") : root.dimInk
                            }
                            Text {
                                id: ident
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.identifier
                                textFormat: Text.PlainText
                                color: root.dimInk
                                font.pixelSize: root.eyebrowSize + 0.5
                                font.weight: Font.DemiBold
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(0, parent.width - ident.width - 2 * (root.eyebrowSize + 1) - 15)
                                text: modelData.title
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: root.size === "large" ? root.secondarySize : root.mainSize
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "LinearPopover"
                bind: ({
                    card: () => cardModel,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

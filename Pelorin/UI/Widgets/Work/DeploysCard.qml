import QtQuick
import Pelorin.UI

// The deploys card: the newest Vercel deploy with its state, age and commit line, the next two
// beside it on a large card. Redrawn every minute so the ages stay current.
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
    // Room for the state under its symbol (small) or the project over the state (larger); else
    // the symbol or the state alone. Large: as many older deploys as there is room for.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [h * 0.28, eyebrowSize], 3)
                                                   : CardKit.fits(size, h, [eyebrowSize, mainSize])
    readonly property int olderRows: CardKit.fits(size, h, [secondarySize, secondarySize], 4) ? 2 : 1
    readonly property color ink: reader.look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property var first: cardModel.first

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "deploys"
        context: root.context
    }

    DeploysCardModel {
        id: cardModel
        feed: root.model
        context: root.context
    }

    // The minute the ages are told at.
    Timer {
        interval: 60000 - (Date.now() % 60000) + 50
        running: cardModel.face === "data" && root.visible
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            cardModel.now = new Date()
            interval = 60000 - (Date.now() % 60000) + 50
        }
    }

    CardShell {
        id: shell
        item: ({ kind: "deploys", size: root.item ? root.item.size : "medium" })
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
                kind: "deploys"
                action: cardModel.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "deploysSmall"
                visible: cardModel.face === "data" && root.size === "small"
                anchors.centerIn: parent
                width: parent.width
                spacing: 3
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: root.first.symbol || ""
                    size: root.h * 0.28
                    color: cardModel.systemColor(root.first.color || "")
                    SequentialAnimation on opacity {
                        running: root.first.pulsing === true
                        loops: Animation.Infinite
                        NumberAnimation { to: 0.35; duration: 700 }
                        NumberAnimation { to: 1; duration: 700 }
                        onRunningChanged: if (!running) parent.opacity = 1
                    }
                }
                Text {
                    visible: root.roomy
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: (root.first.label || "").toUpperCase()
                    textFormat: Text.PlainText
                    color: root.dimInk
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(font.pixelSize * 0.8)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Item {
                objectName: "deploysWide"
                visible: cardModel.face === "data" && root.size !== "small"
                anchors.fill: parent

                Item {
                    id: main
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: older.visible ? older.left : parent.right
                    anchors.rightMargin: older.visible ? 12 : 0

                    Eyebrow {
                        id: deploysEyebrow
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "triangle.fill"
                        text: root.first.project || ""
                        color: reader.look.accent
                        typeHeight: root.h
                    }
                    Column {
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        spacing: 1
                        Row {
                            id: deployStateRow
                            spacing: 5
                            PulsingDot {
                                anchors.verticalCenter: parent.verticalCenter
                                color: cardModel.systemColor(root.first.color || "")
                                pulsing: root.first.pulsing === true
                            }
                            Text {
                                objectName: "deployState"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.first.label || ""
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: root.mainSize
                                font.weight: Font.DemiBold
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.first.age || ""
                                textFormat: Text.PlainText
                                color: root.dimInk
                                font.pixelSize: root.secondarySize
                                font.weight: Font.Medium
                            }
                        }
                        Text {
                            objectName: "deployLine"
                            // Only where it fits under the state (a dock short of room squeezes the card).
                            visible: root.roomy && main.height >= deploysEyebrow.height + deployStateRow.height + implicitHeight + 3
                            width: parent.width
                            text: root.first.line || ""
                            textFormat: Text.PlainText
                            color: root.dimInk
                            font.pixelSize: root.secondarySize
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }

                Column {
                    id: older
                    visible: root.size === "large"
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: Math.min(1.6 * root.h, parent.width * 0.45)
                    spacing: 4
                    Repeater {
                        model: cardModel.older.slice(0, root.olderRows)
                        Row {
                            required property var modelData
                            width: older.width
                            spacing: 5
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6
                                height: 6
                                radius: 3
                                color: cardModel.systemColor(modelData.color)
                            }
                            Text {
                                width: parent.width - 11 - ageText.width - 7
                                text: modelData.project
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: root.secondarySize
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                id: ageText
                                text: modelData.age
                                textFormat: Text.PlainText
                                color: root.dimInk
                                font.pixelSize: root.secondarySize
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "DeploysPopover"
                bind: ({
                    card: () => cardModel,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

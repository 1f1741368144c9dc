import QtQuick
import Pelorin.UI

// The Sentry card: how many unresolved errors the organization had in the last 24 hours, and
// the loudest of them.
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
    readonly property color ink: reader.look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property bool clear: cardModel.count === 0
    readonly property real countSize: CardKit.textSize(h * 0.36)
    // Room for the caption under the count (small) or the eyebrow over it (larger); else the
    // count (or the all-clear seal) alone. Large: as many issues as there is room for.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [countSize, eyebrowSize], -2)
                                                   : CardKit.fits(size, h, [eyebrowSize, mainSize, secondarySize])
    readonly property int issueRows: CardKit.fits(size, h, [secondarySize, eyebrowSize, secondarySize, eyebrowSize], 3) ? 2
                                   : CardKit.fits(size, h, [secondarySize, eyebrowSize]) ? 1 : 0

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "sentry"
        context: root.context
    }

    // The loudest issue's column is named by its title while the pointer is over it.
    HoverHandler { id: pointer }
    readonly property bool overTopIssue: pointer.hovered && topIssue.visible
                                         && topIssue.contains(topIssue.mapFromItem(root, pointer.point.position))

    SentryCardModel {
        id: cardModel
        feed: root.model
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "sentry", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardModel.help
        partHelp: root.overTopIssue ? cardModel.rows[0].title : ""
        onOpened: cardModel.refresh(false)

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                anchors.fill: parent
                visible: cardModel.face === "setup"
                kind: "sentry"
                action: cardModel.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "sentrySmall"
                visible: cardModel.face === "data" && root.size === "small"
                anchors.centerIn: parent
                spacing: -2
                SymbolIcon {
                    visible: root.clear
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "checkmark.seal.fill"
                    size: root.h * 0.3
                    color: cardModel.systemColor("green")
                }
                Item {
                    visible: root.clear && root.roomy
                    width: 1
                    height: 4
                }
                Text {
                    visible: !root.clear
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardModel.smallCount
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.countSize
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: root.roomy
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.clear ? "CLEAR" : "ERRORS"
                    textFormat: Text.PlainText
                    color: root.clear ? root.dimInk : cardModel.systemColor("red")
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            Item {
                objectName: "sentryWide"
                visible: cardModel.face === "data" && root.size !== "small"
                anchors.fill: parent

                Item {
                    id: left
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: Math.max(leftColumn.implicitWidth, parent.width * 0.4)

                    Eyebrow {
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "ant.fill"
                        text: "Sentry · 24h"
                        color: reader.look.accent
                        typeHeight: root.h
                    }
                    Column {
                        id: leftColumn
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        Text {
                            visible: root.clear
                            text: "All clear"
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.mainSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            visible: root.clear && root.roomy
                            text: "No unresolved errors"
                            textFormat: Text.PlainText
                            color: root.dimInk
                            font.pixelSize: root.secondarySize
                            font.weight: Font.Medium
                        }
                        Row {
                            visible: !root.clear
                            spacing: 4
                            bottomPadding: -2
                            Text {
                                id: bigCount
                                objectName: "sentryCount"
                                text: cardModel.count
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: root.countSize
                                font.weight: Font.DemiBold
                            }
                            Text {
                                anchors.baseline: bigCount.baseline
                                text: "unresolved"
                                textFormat: Text.PlainText
                                color: root.dimInk
                                font.pixelSize: root.secondarySize
                                font.weight: Font.Medium
                            }
                        }
                    }
                }

                // Large: the first two issues.
                Column {
                    visible: root.size === "large"
                    anchors.left: left.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 3
                    Repeater {
                        model: cardModel.rows.slice(0, root.issueRows)
                        Column {
                            required property var modelData
                            width: parent.width
                            Text {
                                width: parent.width
                                text: modelData.title
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: root.secondarySize
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                width: parent.width
                                text: modelData.line
                                textFormat: Text.PlainText
                                color: root.dimInk
                                font.pixelSize: root.eyebrowSize
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }

                // Medium: the loudest issue's events.
                Column {
                    id: topIssue
                    visible: root.size === "medium" && cardModel.rows.length > 0
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: -1
                    Text {
                        anchors.right: parent.right
                        text: cardModel.rows.length > 0 ? cardModel.rows[0].events : ""
                        textFormat: Text.PlainText
                        color: cardModel.systemColor("red")
                        font.pixelSize: CardKit.textSize(root.h * 0.2)
                        font.weight: Font.DemiBold
                    }
                    Text {
                        visible: root.roomy
                        anchors.right: parent.right
                        text: "top issue"
                        textFormat: Text.PlainText
                        color: root.dimInk
                        font.pixelSize: root.secondarySize
                        font.weight: Font.Medium
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "SentryPopover"
                bind: ({
                    card: () => cardModel,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The today card: the day's time in the modes without a budget, the drifts stopped, the bar of
// time per mode and, large, the modes worked in most with their budgets. A click opens the
// details with every mode.
Item {
    id: root

    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property color ink: reader.look.ink
    readonly property color accent: reader.look.accent
    readonly property color secondaryInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real smallFigureSize: CardKit.textSize(h * 0.29)
    readonly property real figureSize: CardKit.textSize(h * 0.36)
    readonly property real rowSize: CardKit.typeSize(h, 9.5, 0.14)
    // Room for the caption (small) or the eyebrow and the bar (larger); else the figure alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [smallFigureSize, eyebrowSize])
                                                   : CardKit.fits(size, h, [eyebrowSize, figureSize], 7)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "today"
        context: root.context
    }

    TodayFace {
        id: cardFace
        context: root.context
        size: root.size
    }

    CardShell {
        id: shell
        item: ({ kind: "today", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardFace.help
        summary: cardFace.summary
        tracksPress: true

        Item {
            anchors.fill: parent
            enabled: false

            // Small: the figure over "FOCUSED", centred, the two lines overlapping slightly.
            Column {
                visible: root.size === "small"
                anchors.centerIn: parent
                width: parent.width
                spacing: -2
                Text {
                    objectName: "todayFigure"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cardFace.bigNumber
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.smallFigureSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(root.h * 0.29 * 0.6)
                }
                Text {
                    objectName: "todayLabel"
                    // Where it fits across the card.
                    visible: root.roomy && implicitWidth <= shell.width - 4
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "FOCUSED"
                    textFormat: Text.PlainText
                    color: root.accent
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            // Medium and large: the eyebrow, the day's focused time and the bar; large, the top
            // modes beside them.
            Item {
                visible: root.size !== "small"
                anchors.fill: parent

                Item {
                    id: left
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: parent.width - (topList.visible ? topList.width + 12 : 0)

                    Eyebrow {
                        objectName: "todayEyebrow"
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "chart.bar.fill"
                        text: cardFace.eyebrow
                        color: root.accent
                        typeHeight: root.h
                    }

                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        spacing: 3

                        Row {
                            id: figureRow
                            width: parent.width
                            spacing: 4
                            // The line shrinks to fit, down to 80 %.
                            readonly property real fit: Math.max(0.8, Math.min(1, width / Math.max(1,
                                figureMetrics.advanceWidth + (caption.visible ? captionMetrics.advanceWidth + spacing : 0))))
                            TextMetrics {
                                id: figureMetrics
                                text: cardFace.focusedText
                                font.pixelSize: root.figureSize
                                font.weight: Font.DemiBold
                            }
                            TextMetrics {
                                id: captionMetrics
                                text: "focused"
                                font.pixelSize: root.rowSize
                                font.weight: Font.Medium
                            }
                            Text {
                                id: figure
                                objectName: "todayFigure"
                                text: cardFace.focusedText
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: CardKit.textSize(root.figureSize * figureRow.fit)
                                font.weight: Font.DemiBold
                            }
                            Text {
                                id: caption
                                objectName: "todayCaption"
                                visible: root.size === "medium"
                                anchors.baseline: figure.baseline
                                width: Math.max(0, Math.min(implicitWidth, parent.width - figure.width - parent.spacing))
                                text: "focused"
                                textFormat: Text.PlainText
                                color: root.secondaryInk
                                font.pixelSize: CardKit.textSize(root.rowSize * figureRow.fit)
                                font.weight: Font.Medium
                                elide: Text.ElideRight
                            }
                        }

                        ModeBar {
                            objectName: "modeBar"
                            visible: root.roomy
                            width: parent.width
                            height: 4
                            face: cardFace
                            track: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                        }
                    }
                }

                Column {
                    id: topList
                    objectName: "topModes"
                    // As many of the top modes as there is room for, beside the figure.
                    readonly property int rows: CardKit.fits(root.size, root.h, [root.rowSize, root.rowSize, root.rowSize], 4) ? 3
                                              : CardKit.fits(root.size, root.h, [root.rowSize, root.rowSize], 2) ? 2 : 1
                    visible: root.size === "large"
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: root.h * 1.55
                    spacing: 2

                    Repeater {
                        model: cardFace.topRows.slice(0, topList.rows)
                        Item {
                            required property var modelData
                            width: topList.width
                            height: Math.max(name.implicitHeight, trailing.implicitHeight)

                            Rectangle {
                                id: dot
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6
                                height: 6
                                radius: 3
                                color: modelData.color
                            }
                            Text {
                                id: name
                                anchors.left: dot.right
                                anchors.leftMargin: 5
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(0, parent.width - dot.width - 5 - 4 - trailing.implicitWidth - 5)
                                text: modelData.name
                                textFormat: Text.PlainText
                                color: root.secondaryInk
                                font.pixelSize: root.rowSize
                                font.weight: Font.Medium
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                id: trailing
                                objectName: "topModeTrailing"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.trailing
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: CardKit.typeSize(root.h, 8.5, 0.125) + 1
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "TodayPopover"
                bind: ({
                    face: () => cardFace,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

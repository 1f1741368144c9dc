import QtQuick
import Pelorin.UI

// The countdown widget's card: the days to a date or since it, or without a date how much of
// today has gone; the large card adds lines for the day, the week and the year. A click opens the
// popover where the date is picked.
Item {
    id: root

    // The hub's countdown.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real labelSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real captionSize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property real smallFigureSize: CardKit.textSize(h * 0.29)
    readonly property real figureSize: CardKit.textSize(h * 0.36)
    // Room for the label under the figure (small) or the eyebrow over it (larger); else the figure
    // alone. Large: as many of the day's, week's and year's lines as fit.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [smallFigureSize, labelSize], -2)
                                                   : CardKit.fits(size, h, [labelSize, figureSize], -2)
    readonly property int progressRows: CardKit.fits(size, h, [labelSize, labelSize, labelSize], 8) ? 3
                                      : CardKit.fits(size, h, [labelSize, labelSize], 4) ? 2 : 1
    readonly property color ink: reader.look.ink
    readonly property color accent: reader.look.accent

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "countdown"
        context: root.context
    }

    CountdownFace {
        id: cardFace
        countdown: root.model
    }

    // Moves the moment drawn at each minute's turn while the card shows.
    Timer {
        id: minute
        running: root.visible
        interval: 60000 - (cardFace.now.getSeconds() * 1000 + cardFace.now.getMilliseconds())
        onTriggered: {
            cardFace.now = new Date()
            minute.restart()
        }
    }
    onVisibleChanged: if (visible) cardFace.now = new Date()
    Component.onCompleted: cardFace.now = new Date()

    CardShell {
        id: shell
        item: ({ kind: "countdown", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardFace.help
        summary: root.size === "small"
                 ? (cardFace.smallFigure + " " + cardFace.smallLabel).trim()
                 : (cardFace.figure + " " + cardFace.caption).trim()

        Item {
            anchors.fill: parent
            enabled: false

            // Small without a date: the day's ring.
            Ring {
                objectName: "dayRing"
                visible: root.size === "small" && !cardFace.hasDate
                anchors.centerIn: parent
                width: root.h * 0.66
                height: width
                progress: cardFace.dayProgress
                color: root.accent
                track: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                lineWidth: 3
                Column {
                    spacing: -2
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cardFace.dayPercent
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: CardKit.textSize(root.h * 0.2)
                        font.weight: Font.DemiBold
                    }
                    Text {
                        // Under the percentage where the ring has room for both.
                        visible: CardKit.fits(root.size, root.h, [root.h * 0.2, root.labelSize], 2)
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "DAY"
                        textFormat: Text.PlainText
                        color: root.accent
                        font.pixelSize: CardKit.textSize(root.labelSize - 1)
                        font.bold: true
                    }
                }
            }

            // Small with a date: the days, or the party on the day itself.
            Column {
                objectName: "smallDays"
                visible: root.size === "small" && cardFace.hasDate
                anchors.centerIn: parent
                width: parent.width
                spacing: -2
                SymbolIcon {
                    visible: cardFace.smallFigure.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "party.popper.fill"
                    size: root.h * 0.3
                    color: root.accent
                }
                Text {
                    objectName: "smallFigure"
                    visible: cardFace.smallFigure.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cardFace.smallFigure
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.smallFigureSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(root.h * 0.29 * 0.6)
                }
                Text {
                    objectName: "smallLabel"
                    visible: root.roomy || cardFace.smallFigure.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardFace.smallLabel
                    textFormat: Text.PlainText
                    color: root.accent
                    font.pixelSize: root.labelSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            // Medium and large.
            Item {
                visible: root.size !== "small"
                anchors.fill: parent

                Eyebrow {
                    objectName: "countdownEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    anchors.left: parent.left
                    width: parent.width - trailing.width - 10
                    symbol: "hourglass"
                    text: cardFace.eyebrow
                    color: root.accent
                    typeHeight: root.h
                }

                Row {
                    anchors.left: parent.left
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.bottomMargin: -2
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width - trailing.width - 10
                    spacing: 4
                    clip: true
                    Text {
                        id: figureText
                        objectName: "countdownFigure"
                        text: cardFace.figure
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.figureSize
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "countdownCaption"
                        visible: text.length > 0
                        anchors.baseline: figureText.baseline
                        text: cardFace.caption
                        textFormat: Text.PlainText
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                        font.pixelSize: root.captionSize
                        font.weight: Font.Medium
                    }
                }

                Item {
                    id: trailing
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: root.size === "large" ? root.h * 1.75
                         : cardFace.hasDate ? root.h * 0.52 : root.h * 0.5
                    height: root.size === "large" ? parent.height
                          : cardFace.hasDate ? Math.min(root.h * 0.56, parent.height) : root.h * 0.5

                    Column {
                        objectName: "progressLines"
                        visible: root.size === "large"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        spacing: 4
                        ProgressLine {
                            visible: root.progressRows > 0
                            width: parent.width
                            label: "Day"
                            progress: cardFace.dayProgress
                            look: reader.look
                            typeHeight: root.h
                        }
                        ProgressLine {
                            visible: root.progressRows > 1
                            width: parent.width
                            label: "Week"
                            progress: cardFace.weekProgress
                            look: reader.look
                            typeHeight: root.h
                        }
                        ProgressLine {
                            visible: root.progressRows > 2
                            width: parent.width
                            label: "Year"
                            progress: cardFace.yearProgress
                            look: reader.look
                            typeHeight: root.h
                        }
                    }

                    Rectangle {
                        objectName: "dateTile"
                        visible: root.size === "medium" && cardFace.hasDate
                        anchors.fill: parent
                        radius: 7
                        color: reader.look.platter
                        Column {
                            anchors.centerIn: parent
                            spacing: -1
                            Text {
                                // Over the day where the tile has room for both.
                                visible: root.roomy
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: cardFace.tileMonth
                                textFormat: Text.PlainText
                                color: root.accent
                                font.pixelSize: root.labelSize
                                font.bold: true
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: cardFace.tileDay
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: CardKit.textSize(root.h * 0.25)
                                font.weight: Font.DemiBold
                            }
                        }
                    }

                    Ring {
                        visible: root.size === "medium" && !cardFace.hasDate
                        anchors.fill: parent
                        progress: cardFace.dayProgress
                        color: root.accent
                        track: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                        lineWidth: 3
                        SymbolIcon {
                            name: cardFace.daySymbol
                            size: root.h * 0.15 * 1.2
                            color: root.accent
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "CountdownPopover"
                bind: ({
                    face: () => cardFace,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

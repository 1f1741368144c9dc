import QtQuick
import Pelorin.UI

// The AI usage card: how many tokens the coding agent used today. Small: the count over
// "TOKENS"; medium: the count with the five-hour window's ring; large: the day's curve under the
// count and the window's tokens with the time until it resets. A click opens the details and
// asks the model for a fresh read.
Item {
    id: root

    // The hub's usage model.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property color ink: reader.look.ink
    readonly property color accent: reader.look.accent
    readonly property color secondaryInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property real padding: shell.shellModel.padding
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real captionSize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property real smallFigureSize: CardKit.textSize(h * 0.29)
    readonly property real figureSize: CardKit.textSize(h * 0.36)
    readonly property real windowSize: CardKit.textSize(h * 0.2)
    // Room for the caption (small) or the eyebrow (larger) with the count; else the count alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [smallFigureSize, eyebrowSize])
                                                   : CardKit.fits(size, h, [eyebrowSize, figureSize])
    readonly property bool windowRoomy: CardKit.fits(size, h, [eyebrowSize, windowSize, captionSize], 4)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "aiUsage"
        context: root.context
    }

    AIUsageFace {
        id: cardFace
        usage: root.model
    }

    // The start of the minute drawn, moved at each minute's turn while the card shows: the
    // window's time left counts down and an ended window goes without a new read.
    function minuteStart() {
        const date = new Date()
        date.setSeconds(0, 0)
        return date
    }
    Timer {
        id: minute
        running: root.visible
        interval: 60000 - (new Date().getSeconds() * 1000 + new Date().getMilliseconds())
        onTriggered: {
            cardFace.now = root.minuteStart()
            minute.interval = 60000 - (new Date().getSeconds() * 1000 + new Date().getMilliseconds())
            minute.restart()
        }
    }
    onVisibleChanged: if (visible) cardFace.now = minuteStart()
    Component.onCompleted: cardFace.now = minuteStart()

    CardShell {
        id: shell
        item: ({ kind: "aiUsage", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardFace.help
        summary: cardFace.summary
        tracksPress: true
        onOpened: cardFace.refresh()

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                objectName: "aiUsageSetup"
                anchors.fill: parent
                visible: cardFace.state !== "data"
                kind: "aiUsage"
                action: cardFace.setupAction
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            // Small: the count over "TOKENS", centred, the two lines overlapping slightly.
            Column {
                visible: cardFace.state === "data" && root.size === "small"
                anchors.centerIn: parent
                width: parent.width
                spacing: -2
                Text {
                    objectName: "aiUsageTokens"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cardFace.tokens
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.smallFigureSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(root.h * 0.29 * 0.6)
                    maximumLineCount: 1
                }
                Text {
                    visible: root.roomy
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "TOKENS"
                    textFormat: Text.PlainText
                    color: root.accent
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            // Medium and large: the eyebrow and the count; large, the day's curve behind them;
            // while a window is open, its ring (medium) or its figures (large) at the right.
            Item {
                visible: cardFace.state === "data" && root.size !== "small"
                anchors.fill: parent

                Item {
                    id: usageColumn
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: parent.width - (windowView.visible ? windowView.width + 10 : 0)

                    AreaChart {
                        objectName: "aiUsageChart"
                        visible: root.size === "large"
                        anchors.left: parent.left
                        anchors.leftMargin: root.h * 2
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: -root.padding
                        height: root.h * 0.5
                        opacity: 0.7
                        values: cardFace.chart
                        color: root.accent
                    }

                    Eyebrow {
                        objectName: "aiUsageEyebrow"
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "sparkles"
                        text: root.size === "large" ? "Claude Code · today" : "Claude Code"
                        color: root.accent
                        typeHeight: root.h
                    }

                    Row {
                        anchors.left: parent.left
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.bottomMargin: -2
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        spacing: 4
                        Text {
                            id: figure
                            objectName: "aiUsageTokens"
                            text: cardFace.tokens
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.figureSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            anchors.baseline: figure.baseline
                            width: Math.max(0, Math.min(implicitWidth, parent.width - figure.width - parent.spacing))
                            text: "tokens"
                            textFormat: Text.PlainText
                            color: root.secondaryInk
                            font.pixelSize: root.captionSize
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                        }
                    }
                }

                Item {
                    id: windowView
                    visible: cardFace.windowActive
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: root.size === "large" ? windowColumn.width : root.h * 0.5
                    height: root.size === "large" ? windowColumn.height : root.h * 0.5

                    Ring {
                        objectName: "aiUsageRing"
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: cardFace.ringHelp
                        visible: root.size === "medium"
                        anchors.fill: parent
                        progress: cardFace.windowProgress
                        color: root.accent
                        track: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                        lineWidth: 3
                        Text {
                            objectName: "aiUsageRingText"
                            // Inside a ring wide enough for it.
                            visible: root.h * 0.5 >= 30
                            text: cardFace.ringText
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: CardKit.textSize(root.h * 0.13)
                            font.bold: true
                        }
                    }

                    Column {
                        id: windowColumn
                        visible: root.size === "large"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        spacing: 2
                        Text {
                            visible: root.windowRoomy
                            anchors.right: parent.right
                            text: "WINDOW"
                            textFormat: Text.PlainText
                            color: root.secondaryInk
                            font.pixelSize: root.eyebrowSize
                            font.bold: true
                        }
                        Text {
                            objectName: "aiUsageWindowTokens"
                            anchors.right: parent.right
                            text: cardFace.windowTokens
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.windowSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "aiUsageResets"
                            visible: root.windowRoomy
                            anchors.right: parent.right
                            text: cardFace.resetsText
                            textFormat: Text.PlainText
                            color: root.secondaryInk
                            font.pixelSize: root.captionSize
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "AIUsagePopover"
                bind: ({
                    face: () => cardFace,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The intention widget's card: the one thing to finish in the card's mode, with a tick button
// that marks it done; without one, an invitation to set it. A click elsewhere opens the popover.
Item {
    id: root

    // The hub's intentions.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property color ink: reader.look.ink
    readonly property color accent: reader.look.accent
    readonly property color textInk: cardFace.ticked ? Qt.rgba(ink.r, ink.g, ink.b, 0.55) : ink
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real textSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real smallTextSize: CardKit.typeSize(h, 10, 0.14)
    // Room for the eyebrow over the text (else the text alone, on one line), and for the
    // small face's symbol over its text (else the text alone).
    readonly property bool roomy: CardKit.fits(size, h, [eyebrowSize, textSize])
    readonly property bool textTwoLines: CardKit.fits(size, h, [eyebrowSize, textSize, textSize])
    readonly property bool smallRoomy: CardKit.fits(size, h, [eyebrowSize * 1.15, smallTextSize], 3)
    readonly property int smallLines: CardKit.fits(size, h, [smallTextSize, smallTextSize, smallTextSize]
                                                   .concat(smallRoomy ? [eyebrowSize * 1.15] : []), 3) ? 3
                                    : CardKit.fits(size, h, [smallTextSize, smallTextSize]
                                                   .concat(smallRoomy ? [eyebrowSize * 1.15] : []), 3) ? 2 : 1

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "intention"
        context: root.context
    }

    IntentionFace {
        id: cardFace
        intentions: root.model
        modeID: root.context ? root.context.modeID : ""
        modeName: root.context ? root.context.modeName : ""
    }

    // Moves the moment drawn at each minute's turn while the card shows: the large card's age,
    // and the day's count, which starts again at midnight.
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
        item: ({ kind: "intention", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardFace.help
        summary: root.size === "large" ? cardFace.largeEyebrow
               : root.size === "medium" ? cardFace.eyebrow
               : cardFace.hasIntention ? "" : cardFace.setupAction

        Item {
            anchors.fill: parent

            // No intention, small: the set-up cardFace.
            SetupFace {
                visible: !cardFace.hasIntention && root.size === "small"
                anchors.fill: parent
                enabled: false
                kind: "intention"
                action: cardFace.setupAction
                size: "small"
                typeHeight: root.h
                look: reader.look
            }

            // No intention, medium and large: the eyebrow and the question.
            Item {
                visible: !cardFace.hasIntention && root.size !== "small"
                anchors.fill: parent
                enabled: false
                Eyebrow {
                    objectName: "intentionEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "scope"
                    text: cardFace.eyebrow
                    color: root.accent
                    typeHeight: root.h
                }
                Row {
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 4
                    Text {
                        objectName: "intentionQuestion"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - arrow.width - parent.spacing)
                        elide: Text.ElideRight
                        text: "What's the one thing?"
                        textFormat: Text.PlainText
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                        font.pixelSize: root.textSize
                        font.weight: Font.DemiBold
                        maximumLineCount: 1
                    }
                    SymbolIcon {
                        id: arrow
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow.up.right"
                        size: root.eyebrowSize * 1.15
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                    }
                }
            }

            // An intention, small: the symbol over the text.
            Column {
                visible: cardFace.hasIntention && root.size === "small"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: 3
                enabled: false
                SymbolIcon {
                    visible: root.smallRoomy
                    name: cardFace.ticked ? "checkmark.circle.fill" : "scope"
                    size: (root.eyebrowSize + 1) * 1.15
                    color: root.accent
                }
                Text {
                    objectName: "smallIntention"
                    width: parent.width
                    text: cardFace.text
                    textFormat: Text.PlainText
                    color: root.textInk
                    font.pixelSize: root.smallTextSize
                    font.weight: Font.DemiBold
                    font.strikeout: cardFace.ticked
                    wrapMode: Text.Wrap
                    maximumLineCount: root.smallLines
                    elide: Text.ElideRight
                }
            }

            // An intention, medium and large: the eyebrow and the text, the count and the tick.
            Item {
                visible: cardFace.hasIntention && root.size !== "small"
                anchors.fill: parent

                Eyebrow {
                    visible: root.roomy
                    anchors.top: parent.top
                    anchors.left: parent.left
                    width: parent.width - trailing.width - 8
                    symbol: "scope"
                    text: root.size === "large" ? cardFace.largeEyebrow : cardFace.eyebrow
                    color: root.accent
                    typeHeight: root.h
                    enabled: false
                }
                Text {
                    objectName: "intentionText"
                    anchors.left: parent.left
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width - trailing.width - 8
                    text: cardFace.text
                    textFormat: Text.PlainText
                    color: root.textInk
                    font.pixelSize: root.textSize
                    font.weight: Font.DemiBold
                    font.strikeout: cardFace.ticked
                    wrapMode: Text.Wrap
                    maximumLineCount: root.textTwoLines ? 2 : 1
                    elide: Text.ElideRight
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.ceil(font.pixelSize * 1.17) - 1
                    enabled: false
                }

                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 8

                    Column {
                        visible: root.size === "large" && cardFace.count > 0 && root.roomy
                        anchors.bottom: parent.bottom
                        spacing: -1
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: cardFace.count
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: CardKit.textSize(root.h * 0.22)
                            font.weight: Font.DemiBold
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "DONE"
                            textFormat: Text.PlainText
                            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                            font.pixelSize: CardKit.textSize(root.eyebrowSize - 1)
                            font.bold: true
                        }
                    }

                    Item {
                        anchors.bottom: parent.bottom
                        width: tickButton.width
                        height: tickButton.height

                        GlassButton {
                            id: tickButton
                            objectName: "tickButton"
                            symbol: "checkmark"
                            size: root.h * 0.4
                            look: reader.look
                            help: "Done"
                            prominent: cardFace.ticked
                            enabled: !cardFace.ticked
                            onClicked: cardFace.tick()
                        }

                        // Takes the press before the card does, so the tick doesn't open the
                        // details too; while the intention is ticked a press does nothing.
                        MouseArea {
                            anchors.fill: parent
                            onClicked: cardFace.tick()
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "IntentionPopover"
                bind: ({
                    face: () => cardFace,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
                on: ({ dismiss: () => { shell.showing = false } })
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The word-count card: the words of the text area the user is typing in. Small: the figure
// alone; medium and large: the app's name, the count, the next 500-word goal and the reading
// time, and on the large card the characters and the selected words. A click opens the details.
Item {
    id: root

    // The hub's `WordCount`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property var reading: model ? model.reading : undefined
    readonly property bool hasReading: reading !== undefined && reading !== null
    readonly property bool available: model ? model.isTrusted : true
    readonly property int words: hasReading ? reading.words : 0
    readonly property var look: reader.look
    readonly property color dim: Qt.rgba(look.ink.r, look.ink.g, look.ink.b, 0.55)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real statSize: CardKit.typeSize(h, 10.5, 0.155)
    readonly property real smallWordsSize: CardKit.textSize(h * 0.29)
    readonly property real wordsSize: CardKit.textSize(h * 0.36)
    // Room for "WORDS" under the figure (small, where it fits across the card), the eyebrow over the count and the goal over
    // the reading time (larger); else the count and the reading time alone. Large: the
    // characters and the selection where there is room for them too.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [smallWordsSize, eyebrowSize], -2)
                                                   : CardKit.fits(size, h, [eyebrowSize, statSize], 7)
                                                     && CardKit.fits(size, h, [eyebrowSize, wordsSize], -2)
    readonly property bool allStats: CardKit.fits(size, h, [eyebrowSize, statSize, statSize])

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "wordCount"
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "wordCount", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: root.look
        help: "Word count"
        summary: !root.available ? WordCountFace.unavailableAction()
                                 : root.hasReading ? WordCountFace.grouped(root.words) + " words"
                                                   : "Click into a document"

        Item {
            anchors.fill: parent
            // The face only draws.
            enabled: false

            // Without an accessibility bus: the set-up face, saying why.
            SetupFace {
                objectName: "unavailableFace"
                visible: !root.available
                anchors.fill: parent
                kind: "wordCount"
                action: WordCountFace.unavailableAction()
                size: root.size
                typeHeight: root.h
                look: root.look
            }

            Column {
                objectName: "smallFace"
                visible: root.available && root.size === "small"
                anchors.centerIn: parent
                width: parent.width
                spacing: -2

                Text {
                    objectName: "smallWords"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.hasReading ? WordCountFace.compact(root.words) : "\u2013"
                    textFormat: Text.PlainText
                    color: root.look.ink
                    font.pixelSize: root.smallWordsSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(font.pixelSize * 0.6)
                }
                Text {
                    objectName: "smallCaption"
                    // Where it fits across the card.
                    visible: root.roomy && implicitWidth <= shell.width - 4
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "WORDS"
                    textFormat: Text.PlainText
                    color: root.look.accent
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            Item {
                objectName: "wideFace"
                visible: root.available && root.size !== "small"
                anchors.fill: parent

                // The goal, the reading time and (large) the characters and the selection.
                Column {
                    id: stats
                    objectName: "stats"
                    visible: root.hasReading
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 1

                    Column {
                        visible: root.roomy
                        anchors.right: parent.right
                        spacing: 2
                        bottomPadding: 2

                        Text {
                            objectName: "goal"
                            anchors.right: parent.right
                            text: WordCountFace.grouped(WordCountFace.goal(root.words)) + " goal"
                            textFormat: Text.PlainText
                            color: root.look.accent
                            font.pixelSize: root.eyebrowSize
                            font.bold: true
                        }
                        Rectangle {
                            objectName: "goalBar"
                            anchors.right: parent.right
                            width: root.h * 0.85
                            height: 4
                            radius: 2
                            color: Qt.rgba(root.look.ink.r, root.look.ink.g, root.look.ink.b, 0.12)

                            Rectangle {
                                objectName: "goalFill"
                                width: parent.width * WordCountFace.progress(root.words)
                                height: parent.height
                                radius: 2
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0; color: Qt.lighter(root.look.accent, 1.15) }
                                    GradientStop { position: 1; color: root.look.accent }
                                }
                                Behavior on width {
                                    SpringAnimation { spring: 3; damping: 0.3 }
                                }
                            }
                        }
                    }

                    WordCountStat {
                        objectName: "readStat"
                        anchors.right: parent.right
                        value: WordCountFace.readingTime(root.words)
                        label: "read"
                        look: root.look
                        h: root.h
                    }
                    WordCountStat {
                        objectName: "charactersStat"
                        visible: root.size === "large" && root.allStats
                        anchors.right: parent.right
                        value: root.hasReading ? WordCountFace.grouped(root.reading.characters) : ""
                        label: "characters"
                        look: root.look
                        h: root.h
                    }
                    WordCountStat {
                        objectName: "selectedStat"
                        visible: root.size === "large" && root.allStats && root.hasReading
                                 && root.reading.selectedWords !== undefined
                        anchors.right: parent.right
                        value: visible ? WordCountFace.grouped(root.reading.selectedWords) : ""
                        label: "selected"
                        look: root.look
                        h: root.h
                    }
                }

                Item {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: stats.visible ? stats.left : parent.right
                    anchors.rightMargin: stats.visible ? 12 : 0

                    Eyebrow {
                        objectName: "eyebrow"
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "text.word.spacing"
                        text: root.hasReading ? root.reading.appName : "Word count"
                        color: root.look.accent
                        typeHeight: root.h
                    }

                    Row {
                        objectName: "count"
                        visible: root.hasReading
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.bottomMargin: -2
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        spacing: 4

                        Text {
                            id: figure
                            objectName: "words"
                            text: WordCountFace.grouped(root.words)
                            textFormat: Text.PlainText
                            color: root.look.ink
                            font.pixelSize: root.wordsSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            anchors.baseline: figure.baseline
                            width: Math.max(0, parent.width - figure.width - parent.spacing)
                            text: "words"
                            textFormat: Text.PlainText
                            color: root.dim
                            font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }

                    Text {
                        objectName: "prompt"
                        visible: !root.hasReading
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        text: "Click into a document"
                        textFormat: Text.PlainText
                        color: root.dim
                        font.pixelSize: CardKit.typeSize(root.h, 11.5, 0.18)
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "WordCountPopover"
                bind: ({
                    model: () => root.model,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

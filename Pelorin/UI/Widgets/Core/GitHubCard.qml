import QtQuick
import Pelorin.UI

// The GitHub card: pull requests waiting for the user's review (or the user's own open ones when
// none wait), the combined check state, and on the large card the first two by title. A click
// opens the popover and asks the feed for a fetch.
Item {
    id: root

    property QtObject model
    property var item
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real secondarySize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property real countSize: CardKit.textSize(h * 0.36)
    // Room for the word under the count (small) or the eyebrow over it (larger); else the count
    // alone, the wide face's rows beside it.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [countSize, eyebrowSize], -2)
                                                   : CardKit.fits(size, h, [eyebrowSize, countSize], -2)
    readonly property color ink: reader.look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "github"
        context: root.context
    }

    GitHubCardModel {
        id: cardModel
        feed: root.model
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "github", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardModel.help
        onOpened: cardModel.refresh(false)

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                objectName: "githubSetup"
                anchors.fill: parent
                visible: cardModel.face === "setup"
                kind: "github"
                action: cardModel.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            // Small: the count over its word, the check dot in the corner.
            Item {
                objectName: "githubSmall"
                anchors.fill: parent
                visible: cardModel.face === "data" && root.size === "small"

                Column {
                    anchors.centerIn: parent
                    spacing: -2
                    Text {
                        objectName: "githubCount"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cardModel.count.toLocaleString(Qt.locale(), "f", 0)
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.countSize
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "githubSmallLabel"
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
                PulsingDot {
                    visible: cardModel.ci !== ""
                    anchors.top: parent.top
                    anchors.right: parent.right
                    color: cardModel.systemColor(cardModel.ci === "passing" ? "green"
                                                    : cardModel.ci === "failing" ? "red" : "yellow")
                    pulsing: cardModel.ci === "running"
                }
            }

            // Medium and large: the eyebrow, the count with its words, the first two pull
            // requests (large), and the check label.
            Item {
                objectName: "githubWide"
                anchors.fill: parent
                visible: cardModel.face === "data" && root.size !== "small"

                Eyebrow {
                    visible: root.roomy
                    anchors.top: parent.top
                    anchors.left: parent.left
                    width: info.width
                    symbol: "arrow.triangle.pull"
                    text: "GitHub"
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Item {
                    id: info
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: root.size === "large" ? Math.min(parent.width * 0.34, countRow.implicitWidth + 4)
                                                 : parent.width - ciLabel.width - 12
                    Row {
                        id: countRow
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.bottomMargin: -2
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        spacing: 4
                        Text {
                            id: bigCount
                            objectName: "githubWideCount"
                            text: cardModel.count.toLocaleString(Qt.locale(), "f", 0)
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.countSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "githubLabel"
                            anchors.baseline: bigCount.baseline
                            text: cardModel.label
                            textFormat: Text.PlainText
                            color: root.dimInk
                            font.pixelSize: root.secondarySize
                            font.weight: Font.Medium
                        }
                    }
                }

                Column {
                    id: githubList
                    objectName: "githubList"
                    visible: root.size === "large"
                    anchors.left: info.right
                    anchors.leftMargin: 12
                    anchors.right: ciLabel.left
                    anchors.rightMargin: 12
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 3

                    // As many entries as fit the face (a dock short of room squeezes the card).
                    readonly property int fitting: Math.floor((parent.height + spacing)
                                                              / (githubTitleMetrics.height
                                                                 + githubDetailMetrics.height + spacing))
                    FontMetrics {
                        id: githubTitleMetrics
                        font.pixelSize: root.secondarySize
                        font.weight: Font.DemiBold
                    }
                    FontMetrics {
                        id: githubDetailMetrics
                        font.pixelSize: root.eyebrowSize
                    }

                    Repeater {
                        model: cardModel.largeRows.slice(0, Math.max(0, githubList.fitting))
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
                                text: modelData.detail
                                textFormat: Text.PlainText
                                color: root.dimInk
                                font.pixelSize: root.eyebrowSize
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }

                Row {
                    id: ciLabel
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 4
                    PulsingDot {
                        anchors.verticalCenter: parent.verticalCenter
                        color: cardModel.ci === "" ? root.dimInk
                                              : cardModel.systemColor(cardModel.ci === "passing" ? "green"
                                                                          : cardModel.ci === "failing" ? "red" : "yellow")
                        pulsing: cardModel.ci === "running"
                    }
                    Text {
                        objectName: "githubCiLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: cardModel.ciLabel
                        textFormat: Text.PlainText
                        color: root.dimInk
                        font.pixelSize: root.eyebrowSize + 0.5
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "GitHubPopover"
                bind: ({
                    card: () => cardModel,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

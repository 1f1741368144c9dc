import QtQuick
import Pelorin.UI

// The decide card: a click flips the coin, rolls the die, answers yes or no or picks from the
// user's list; the token turns while the roll is under way and then shows the outcome. Its
// details choose the kind and edit the list.
Item {
    id: root

    // The hub's decider.
    property QtObject decider
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool small: size === "small"
    readonly property real captionSize: CardKit.typeSize(h, 8.5, 0.125) + 1
    readonly property real mainSize: faceModel.showsOutcome ? CardKit.textSize(0.29 * h) : CardKit.typeSize(h, 11.5, 0.18)
    // Room for the caption under the token (small) or the kind over the outcome (larger); else
    // the token or the outcome alone.
    readonly property bool roomy: small ? CardKit.fits(size, h, [captionSize], h * 0.5 + 2)
                                        : CardKit.fits(size, h, [captionSize - 1, mainSize])

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "decide"
        context: root.context
    }

    DecideFace {
        id: faceModel
        decider: root.decider
    }

    CardShell {
        id: shell
        item: ({ kind: "decide", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: faceModel.help
        primary: function () {
            if (root.decider)
                root.decider.roll()
        }

        Item {
            anchors.fill: parent

            // Small: the token over its caption.
            Column {
                objectName: "smallFace"
                visible: root.small
                enabled: false
                anchors.centerIn: parent
                width: parent.width
                spacing: 2

                DecideToken {
                    anchors.horizontalCenter: parent.horizontalCenter
                    face: faceModel
                    decider: root.decider
                    side: root.h * 0.5
                    look: reader.look
                }
                Text {
                    objectName: "caption"
                    visible: faceModel.showsCaption && root.roomy
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: faceModel.caption
                    textFormat: Text.PlainText
                    color: reader.look.ink
                    font.pixelSize: root.captionSize
                    font.bold: true
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(font.pixelSize * 0.7)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            // Medium and large: the token, the kind and the outcome; a roll button on large.
            Item {
                objectName: "wideFace"
                visible: !root.small
                anchors.fill: parent

                DecideToken {
                    id: wideToken
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: false
                    face: faceModel
                    decider: root.decider
                    side: root.h * 0.48
                    look: reader.look
                }

                Item {
                    enabled: false
                    anchors.left: wideToken.right
                    anchors.leftMargin: 10
                    anchors.right: rollButton.visible ? rollButton.left : parent.right
                    anchors.rightMargin: rollButton.visible ? 10 : 0
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom

                    Eyebrow {
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: faceModel.symbol
                        text: faceModel.label
                        color: reader.look.accent
                        typeHeight: root.h
                    }
                    Text {
                        objectName: "mainText"
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        text: faceModel.mainText
                        textFormat: Text.PlainText
                        color: faceModel.showsOutcome ? reader.look.ink
                                                 : Qt.rgba(reader.look.ink.r, reader.look.ink.g,
                                                           reader.look.ink.b, 0.55)
                        font.pixelSize: root.mainSize
                        font.weight: Font.DemiBold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: CardKit.textSize(font.pixelSize * 0.6)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                GlassButton {
                    id: rollButton
                    objectName: "rollButton"
                    visible: root.size === "large"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.triangle.2.circlepath"
                    size: 0.4 * root.h
                    look: reader.look
                    help: faceModel.button
                    prominent: true
                    onClicked: if (root.decider) root.decider.roll()
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "DecidePopover"
                bind: ({
                    decider: () => root.decider,
                    face: () => faceModel,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

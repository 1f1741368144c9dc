import QtQuick
import Pelorin.UI

// The focus garden card: a potted plant that grows with today's focus time, the stage it has
// reached and how far the next one is. A click opens the details with all the stages.
Item {
    id: root

    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool small: size === "small"
    readonly property real stageSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real lineSize: CardKit.typeSize(h, 9.5, 0.14)
    // Room for the eyebrow over the stage and the next step; else the stage alone.
    readonly property bool roomy: CardKit.fits(size, h, [CardKit.typeSize(h, 8.5, 0.125), stageSize, lineSize],
                                               size === "large" && !gardenModel.fullyGrown ? 8 : 0)
    readonly property real inner: shell.shellModel.height - 2 * shell.shellModel.padding
    readonly property color flower: context ? context.modeColor : "pink"

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "garden"
        context: root.context
    }

    GardenFace {
        id: gardenModel
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "garden", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: gardenModel.help

        Item {
            anchors.fill: parent
            enabled: false

            Plant {
                id: plant
                objectName: "cardPlant"
                width: root.small ? root.inner : 0.9 * root.inner
                height: root.inner
                x: root.small ? (parent.width - width) / 2 : 0
                anchors.verticalCenter: parent.verticalCenter
                stage: gardenModel.stage
                progress: gardenModel.toNext
                flower: root.flower
                lean: shell.hovering ? 6 : 0
                Behavior on lean { DockSpring { response: 0.5; dampingFraction: 0.45; precision: 0.05 } }
            }

            Item {
                visible: !root.small
                anchors.left: plant.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                Eyebrow {
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "leaf.fill"
                    text: gardenModel.eyebrow
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Column {
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 0

                    Text {
                        objectName: "stageName"
                        width: parent.width
                        text: gardenModel.stageName
                        textFormat: Text.PlainText
                        color: reader.look.ink
                        font.pixelSize: root.stageSize
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "nextLine"
                        visible: root.roomy
                        width: parent.width
                        text: gardenModel.nextLine
                        textFormat: Text.PlainText
                        color: Qt.rgba(reader.look.ink.r, reader.look.ink.g, reader.look.ink.b, 0.55)
                        font.pixelSize: root.lineSize
                        font.weight: Font.Medium
                        wrapMode: gardenModel.fullyGrown ? Text.Wrap : Text.NoWrap
                        elide: Text.ElideRight
                        maximumLineCount: gardenModel.fullyGrown
                                          && CardKit.fits(root.size, root.h, [CardKit.typeSize(root.h, 8.5, 0.125),
                                                                              root.stageSize, root.lineSize, root.lineSize])
                                          ? 2 : 1
                    }
                    Item {
                        objectName: "progressBar"
                        visible: root.size === "large" && !gardenModel.fullyGrown && root.roomy
                        width: parent.width
                        height: visible ? 8 : 0
                        Rectangle {
                            y: 4
                            width: parent.width
                            height: 4
                            radius: 2
                            color: Qt.rgba(reader.look.ink.r, reader.look.ink.g, reader.look.ink.b, 0.12)
                        }
                        Rectangle {
                            objectName: "progressFill"
                            y: 4
                            width: Math.max(parent.width * gardenModel.toNext, 4)
                            height: 4
                            radius: 2
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: Qt.lighter(reader.look.accent, 1.15) }
                                GradientStop { position: 1; color: reader.look.accent }
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "GardenPopover"
                bind: ({
                    garden: () => gardenModel,
                    flower: () => root.flower,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

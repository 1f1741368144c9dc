import QtQuick
import Pelorin.UI

// The clock widget's card: an analog dial when small; the date, the time and the arc of the day
// when medium; the date, the time and two other places of the world clock when large. A click
// opens the world clock.
Item {
    id: root

    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real timeSize: CardKit.textSize(h * 0.36)
    readonly property real placeSize: CardKit.typeSize(h, 10.5, 0.16)
    // Room for the date over the time; else the time alone. Large: as many places as fit.
    readonly property bool roomy: CardKit.fits(size, h, [eyebrowSize, timeSize], -2)
    readonly property int placeRows: CardKit.fits(size, h, [placeSize, placeSize], 3) ? 2 : 1
    readonly property color ink: reader.look.ink
    readonly property color accent: reader.look.accent
    // The moment drawn.
    property date now: new Date()

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "clock"
        context: root.context
    }

    // The dial's second hand moves every second; the digital faces change with the minute, so
    // they wake only at each minute's turn.
    Timer {
        id: tick
        repeat: false
        running: root.visible
        interval: root.size === "small" ? 1000 - root.now.getMilliseconds()
                                        : 60000 - (root.now.getSeconds() * 1000 + root.now.getMilliseconds())
        onTriggered: {
            root.now = new Date()
            tick.restart()
        }
    }
    onVisibleChanged: if (visible) now = new Date()

    CardShell {
        id: shell
        item: ({ kind: "clock", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: ClockFace.help(root.now)

        Item {
            anchors.fill: parent
            enabled: false

            // Small: the dial.
            Item {
                id: dial
                objectName: "clockDial"
                visible: root.size === "small"
                readonly property real d: Math.min(parent.width, parent.height)
                readonly property var hands: ClockFace.hands(root.now)
                width: d
                height: d
                anchors.centerIn: parent

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(reader.look.platter.r, reader.look.platter.g, reader.look.platter.b,
                                   reader.look.platter.a * 0.6)
                }
                Repeater {
                    model: 12
                    Item {
                        required property int index
                        readonly property bool major: index % 3 === 0
                        anchors.fill: parent
                        rotation: index * 30
                        Rectangle {
                            width: parent.major ? 1.6 : 1
                            height: dial.d * (parent.major ? 0.09 : 0.06)
                            radius: width / 2
                            x: (dial.d - width) / 2
                            y: dial.d / 2 - dial.d * 0.41 - height / 2
                            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, parent.major ? 0.6 : 0.25)
                        }
                    }
                }
                ClockHand { dialSide: dial.d; length: 0.24; thickness: 2.4; color: root.ink; angle: dial.hands.hour }
                ClockHand { dialSide: dial.d; length: 0.34; thickness: 1.8; color: root.ink; angle: dial.hands.minute }
                ClockHand {
                    objectName: "secondHand"
                    dialSide: dial.d; length: 0.4; thickness: 1; color: root.accent
                    angle: dial.hands.second
                    springs: true
                }
                Rectangle {
                    width: 4
                    height: 4
                    radius: 2
                    anchors.centerIn: parent
                    color: root.accent
                }
            }

            // Medium and large: the date and the time, the arc or the places at the trailing end.
            Item {
                visible: root.size !== "small"
                anchors.fill: parent

                Eyebrow {
                    objectName: "clockEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    anchors.left: parent.left
                    width: parent.width - trailing.width - 10
                    text: ClockFace.eyebrowDate(root.now)
                    color: root.accent
                    typeHeight: root.h
                }

                Row {
                    anchors.left: parent.left
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.bottomMargin: -2
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 3
                    Text {
                        id: timeText
                        objectName: "clockTime"
                        text: ClockFace.time(root.now)
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.timeSize
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "clockPeriod"
                        visible: text.length > 0
                        anchors.baseline: timeText.baseline
                        text: ClockFace.period(root.now)
                        textFormat: Text.PlainText
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                        font.pixelSize: root.eyebrowSize
                        font.bold: true
                    }
                }

                Item {
                    id: trailing
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: root.size === "medium" ? root.h * 0.62 : places.width
                    height: root.size === "medium" ? root.h * 0.42 : places.height

                    DayArc {
                        visible: root.size === "medium"
                        anchors.fill: parent
                        now: root.now
                        look: reader.look
                        typeHeight: root.h
                    }

                    Column {
                        id: places
                        objectName: "clockPlaces"
                        visible: root.size === "large"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        spacing: 3
                        Repeater {
                            model: root.size === "large" ? ClockFace.placeTimes(root.now, root.placeRows) : []
                            Row {
                                required property var modelData
                                anchors.right: parent.right
                                spacing: 6
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: parent.modelData.name
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                                    font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                                    font.weight: Font.Medium
                                    maximumLineCount: 1
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: parent.modelData.time
                                    textFormat: Text.PlainText
                                    color: root.ink
                                    font.pixelSize: root.placeSize
                                    font.weight: Font.DemiBold
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "ClockPopover"
                bind: ({
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

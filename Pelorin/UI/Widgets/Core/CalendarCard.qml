import QtQuick
import Pelorin.UI

// The calendar widget's card: the next event (two on a large card) with a countdown above it, a
// round join button while a call is about to begin, and along the bottom edge what is left of
// today between 08:00 and 20:00. Small, a date tile with a dot while an event runs or is to come.
// A click joins the call about to begin, else opens the details (which read the calendar again).
Item {
    id: root

    // The hub's `CalendarFeed`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real titleSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real detailSize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property real weekdaySize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real pad: Math.round(0.15 * h)
    readonly property real daySize: CardKit.textSize(0.42 * h)
    // Room for the whole face; else one line: the day of the month (small), or the event's time
    // and title (larger).
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [weekdaySize, daySize], -2)
                                                   : CardKit.fits(size, h, [weekdaySize, titleSize, detailSize])
    readonly property color ink: reader.look.ink
    readonly property color accent: reader.look.accent
    readonly property color dim: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property color faint: Qt.rgba(ink.r, ink.g, ink.b, 0.12)
    readonly property var shownEvents: root.size === "small" ? []
                                       : cardFace.events.slice(0, root.size === "large" ? 2 : 1)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "calendar"
        context: root.context
    }

    CalendarFace {
        id: cardFace
        calendar: root.model
        context: root.context
    }

    // Moves the moment drawn every 30 seconds while the card shows.
    Timer {
        running: root.visible
        interval: 30000
        repeat: true
        onTriggered: cardFace.now = new Date()
    }
    onVisibleChanged: if (visible) cardFace.now = new Date()
    Component.onCompleted: cardFace.now = new Date()

    CardShell {
        id: shell
        item: ({ kind: "calendar", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardFace.help
        summary: root.size === "small" ? cardFace.weekday + " " + cardFace.dayOfMonth
                 : root.shownEvents.length > 0 ? root.shownEvents[0].when + ", " + root.shownEvents[0].title
                 : ""
        primary: cardFace.joinLink !== "" ? function() { cardFace.join(cardFace.joinLink) } : null
        onOpened: cardFace.refresh()

        Item {
            anchors.fill: parent

            // Small: the date tile.
            Column {
                objectName: "dateTile"
                visible: root.size === "small"
                anchors.centerIn: parent
                spacing: -2
                Text {
                    visible: root.roomy
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardFace.weekdayShort
                    textFormat: Text.PlainText
                    color: Qt.rgba(1.0, 0.33, 0.33, 1)
                    font.pixelSize: root.weekdaySize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardFace.dayOfMonth
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.daySize
                    font.weight: Font.Medium
                }
            }
            Rectangle {
                objectName: "nextDot"
                visible: root.size === "small" && cardFace.hasNext
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height / 2 + (parent.children[0].height / 2) + 6 - height / 2
                width: 4
                height: 4
                radius: 2
                color: root.accent
            }

            SetupFace {
                objectName: "calendarSetup"
                visible: root.size !== "small" && cardFace.access !== "granted"
                enabled: false
                anchors.fill: parent
                kind: "calendar"
                action: cardFace.setupAction
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            // Medium and large with access: the events, or the quiet day.
            Item {
                id: events
                visible: root.size !== "small" && cardFace.access === "granted"
                anchors.fill: parent

                Column {
                    objectName: "emptyDay"
                    visible: root.shownEvents.length === 0
                    anchors.fill: parent
                    Eyebrow {
                        visible: root.roomy
                        width: parent.width
                        symbol: "calendar"
                        text: cardFace.weekday
                        color: root.accent
                        typeHeight: root.h
                    }
                    Item {
                        width: 1
                        height: root.roomy ? Math.max(0, parent.height - parent.children[0].height - quietTitle.height - quietLine.height)
                                           : Math.max(0, (parent.height - quietTitle.height) / 2)
                    }
                    Text {
                        id: quietTitle
                        width: parent.width
                        text: "Nothing else today"
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.titleSize
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        id: quietLine
                        visible: root.roomy
                        width: parent.width
                        text: "Enjoy the quiet"
                        textFormat: Text.PlainText
                        color: root.dim
                        font.pixelSize: root.detailSize
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                }

                Row {
                    id: eventRow
                    visible: root.shownEvents.length > 0
                    anchors.fill: parent
                    spacing: 10
                    readonly property real joinSide: cardFace.joinLink !== "" ? 0.4 * root.h : 0
                    readonly property int count: root.shownEvents.length
                    readonly property real columnWidth: count > 0
                        ? (width - (joinSide > 0 ? joinSide + spacing : 0) - (count - 1) * (spacing * 2 + 1)) / count
                        : 0

                    Repeater {
                        model: root.shownEvents
                        Row {
                            id: slot
                            required property var modelData
                            required property int index
                            height: eventRow.height
                            spacing: eventRow.spacing

                            Rectangle {
                                visible: slot.index > 0
                                y: 2
                                width: 1
                                height: Math.max(0, eventRow.height - 4)
                                radius: 0.5
                                color: root.faint
                            }

                            Item {
                                objectName: "eventColumn"
                                width: eventRow.columnWidth
                                height: eventRow.height

                                Eyebrow {
                                    objectName: "eventWhen"
                                    visible: root.roomy
                                    anchors.top: parent.top
                                    width: parent.width
                                    text: slot.modelData.when
                                    color: slot.index === 0 ? root.accent : root.dim
                                    typeHeight: root.h
                                }
                                Row {
                                    anchors.bottom: root.roomy ? parent.bottom : undefined
                                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                                    width: parent.width
                                    spacing: 6
                                    Rectangle {
                                        width: 3
                                        height: block.height
                                        radius: 1.5
                                        color: slot.modelData.color !== undefined ? slot.modelData.color : root.accent
                                    }
                                    Column {
                                        id: block
                                        width: parent.width - 9
                                        Text {
                                            objectName: "eventTitle"
                                            width: parent.width
                                            // One line: when, then what.
                                            text: root.roomy ? slot.modelData.title
                                                             : slot.modelData.when + " \u00b7 " + slot.modelData.title
                                            textFormat: Text.PlainText
                                            color: root.ink
                                            font.pixelSize: root.titleSize
                                            font.weight: Font.DemiBold
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                        Text {
                                            visible: root.roomy
                                            width: parent.width
                                            text: slot.modelData.range
                                            textFormat: Text.PlainText
                                            color: root.dim
                                            font.pixelSize: root.detailSize
                                            font.weight: Font.Medium
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        visible: eventRow.joinSide > 0
                        width: eventRow.joinSide
                        height: eventRow.height
                        GlassButton {
                            objectName: "joinButton"
                            anchors.bottom: parent.bottom
                            symbol: "video.fill"
                            size: eventRow.joinSide
                            look: reader.look
                            help: "Join the call"
                            prominent: true
                            onClicked: cardFace.join(cardFace.joinLink)
                        }
                    }
                }

                // What is left of today, from 08:00 to 20:00, in the bottom padding.
                Item {
                    objectName: "dayStrip"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -0.62 * root.pad
                    height: 3
                    readonly property real w: width

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: root.faint
                    }
                    Rectangle {
                        height: parent.height
                        width: cardFace.nowPosition * parent.w
                        radius: height / 2
                        color: root.faint
                    }
                    Repeater {
                        model: cardFace.strip
                        Rectangle {
                            required property var modelData
                            x: modelData.from * parent.w
                            height: 3
                            width: Math.max((modelData.to - modelData.from) * parent.w, 3)
                            radius: 1.5
                            color: modelData.color !== undefined ? modelData.color : root.accent
                        }
                    }
                    Rectangle {
                        objectName: "nowMarker"
                        x: cardFace.nowPosition * parent.w - 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: root.accent
                        border.color: "white"
                        border.width: 1
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "CalendarPopover"
                bind: ({
                    model: () => root.model,
                    context: () => root.context,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The clock card's details: today's date, the time to the second, and the world clock of the
// places whose time differs from here, each with its offset.
Column {
    id: root

    property bool dark: false
    property date now: new Date()

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    Timer {
        interval: 1000
        repeat: true
        running: root.visible
        onTriggered: root.now = new Date()
    }

    PopoverHeader {
        width: parent.width
        title: ClockFace.titleDate(root.now)
        symbol: "clock"
        tint: Qt.rgba(0.3, 0.68, 1.0, 1)
        dark: root.dark
    }

    Text {
        objectName: "longTime"
        text: ClockFace.longTime(root.now)
        textFormat: Text.PlainText
        color: root.primaryText
        font.pixelSize: 34
        font.bold: true
    }

    Rectangle {
        width: parent.width
        height: 1
        color: Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.12)
    }

    Column {
        width: parent.width
        spacing: 6
        Repeater {
            model: ClockFace.worldClock(root.now)
            Item {
                required property var modelData
                width: parent.width
                height: Math.max(names.height, placeTime.height)
                Column {
                    id: names
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: modelData.name
                        textFormat: Text.PlainText
                        color: root.primaryText
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    Text {
                        text: modelData.offset
                        textFormat: Text.PlainText
                        color: root.secondaryText
                        font.pixelSize: 11
                    }
                }
                Text {
                    id: placeTime
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.time
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}

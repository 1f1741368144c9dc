import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The calendar widget's details: every event the feed holds with its times and a Join button
// for calls; without access, the prompt that asks the calendar service again.
Column {
    id: root

    property QtObject model
    property WidgetContext context
    property bool dark: false

    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color green: dark ? "#30d158" : "#34c759"

    width: parent ? parent.width : 262
    spacing: 10

    CalendarFace {
        id: face
        calendar: root.model
        context: root.context
    }

    PopoverHeader {
        width: parent.width
        title: "Coming up"
        symbol: "calendar"
        tint: root.red
        dark: root.dark
    }

    SetupPrompt {
        objectName: "calendarPrompt"
        visible: face.access !== "granted"
        width: parent.width
        message: face.access === "denied"
                 ? "No calendar service is running. Pelorin reads your calendars through Evolution Data Server: install the evolution-data-server package, then try again."
                 : "Pelorin shows your next event and a Join button for video calls. It reads events from your desktop’s calendar accounts and never sends them anywhere."
        button: face.access === "denied" ? "Try Again" : "Allow Calendar Access"
        tint: root.red
        dark: root.dark
        onAction: face.requestAccess()
    }

    Text {
        objectName: "noEvents"
        visible: face.access === "granted" && face.rows.length === 0
        width: parent.width
        text: "Nothing else today or tomorrow."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.secondary
        font.pixelSize: 13
    }

    Repeater {
        model: face.access === "granted" ? face.rows : []
        Item {
            id: row
            required property var modelData
            objectName: "eventRow"
            Accessible.role: Accessible.ListItem
            Accessible.name: row.modelData.title
            Accessible.description: row.modelData.range
            width: root.width
            height: Math.max(texts.implicitHeight, joinButton.visible ? joinButton.height : 0)

            Rectangle {
                width: 3
                height: parent.height
                radius: 1.5
                color: row.modelData.color !== undefined ? row.modelData.color : root.red
            }
            Column {
                id: texts
                x: 11
                width: parent.width - x - (joinButton.visible ? joinButton.width + 4 : 0)
                spacing: 2
                Text {
                    objectName: "eventRowTitle"
                    width: parent.width
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: row.modelData.range
                    textFormat: Text.PlainText
                    color: root.secondary
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
            }

            // The Join capsule: opens the call link.
            Rectangle {
                id: joinButton
                objectName: "joinCapsule"
                visible: row.modelData.link !== ""
                anchors.right: parent.right
                width: joinRow.implicitWidth + 16
                height: 22
                radius: height / 2
                color: joinArea.pressed ? Qt.darker(root.green, 1.15) : root.green
                Row {
                    id: joinRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "video.fill"
                        size: 12
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Join"
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: joinArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: face.join(row.modelData.link)
                    Accessible.role: Accessible.Button
                    Accessible.name: "Join"
                    Accessible.description: row.modelData.host
                    Accessible.onPressAction: face.join(row.modelData.link)
                    ToolTip.text: row.modelData.host
                    ToolTip.delay: 700
                    ToolTip.visible: containsMouse
                }
            }
        }
    }
}

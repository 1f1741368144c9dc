import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The reminders widget's details: every open reminder of today with its tick, and a field that
// adds one due today. Until the calendar service answers, what it takes and a button to ask again.
Column {
    id: root

    property QtObject model
    property color tint: "grey"
    property bool dark: false
    property date now: new Date()

    readonly property string access: model ? model.access : "notAsked"
    readonly property var items: model ? model.items : []
    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 10

    Timer {
        interval: 60000 - (Date.now() % 60000) + 50
        running: true
        repeat: true
        onTriggered: {
            root.now = new Date()
            interval = 60000 - (Date.now() % 60000) + 50
        }
    }

    PopoverHeader {
        width: parent.width
        title: "Reminders"
        symbol: "checklist"
        tint: root.tint
        dark: root.dark
    }

    SetupPrompt {
        objectName: "remindersPrompt"
        visible: root.access !== "granted"
        width: parent.width
        message: RemindersFace.setupMessage(root.access)
        button: RemindersFace.setupButton(root.access)
        tint: root.tint
        dark: root.dark
        onAction: if (root.model) root.model.requestAccess()
    }

    Column {
        objectName: "reminderRows"
        visible: root.access === "granted"
        width: parent.width
        spacing: 6

        Text {
            visible: root.items.length === 0
            text: "Nothing due today."
            textFormat: Text.PlainText
            color: root.secondaryText
            font.pixelSize: 13
        }

        Repeater {
            model: root.items
            ReminderRow {
                required property var modelData
                width: parent.width
                item: modelData
                now: root.now
                fontSize: 13
                checkSize: 15
                ink: root.primaryText
                accent: root.tint
                secondary: root.secondaryText
                onComplete: if (root.model) root.model.complete(modelData.id)
            }
        }
    }

    TextField {
        id: newTitle
        objectName: "newReminder"
        visible: root.access === "granted"
        width: parent.width
        placeholderText: "New reminder for today"
        Accessible.name: "New reminder for today"
        font.pixelSize: 13
        color: root.primaryText
        placeholderTextColor: root.secondaryText
        background: Rectangle {
            radius: 6
            color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : "white"
            border.width: 1
            border.color: root.dark ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(0, 0, 0, 0.15)
        }
        onAccepted: {
            if (root.model)
                root.model.add(text)
            text = ""
        }
    }
}

import QtQuick
import Pelorin.UI

// One reminder as a row: its tick, its title on one line and, when it has one, its due time or
// "Overdue". A tick fills and strikes the title through at once, marks the reminder done a moment
// later (the row then leaves its list) and, if the reminder stays, clears again.
Item {
    id: root

    // The feed's item: { id, title, due, hasTime, listColor }.
    property var item
    property date now: new Date()
    property real fontSize: 13
    property int fontWeight: Font.Normal
    property real checkSize: 15
    property color ink: "black"
    property color accent: "grey"
    property color secondary: "grey"
    // A preview draws only.
    property bool interactive: true
    // Ticked and its completion under way.
    property bool ticked: false

    signal complete()

    readonly property color checkColor: item && item.listColor ? item.listColor : accent
    readonly property string due: item ? RemindersFace.dueText(item, now) : ""

    implicitHeight: Math.max(check.height, title.implicitHeight)
    objectName: "reminder:" + (item ? item.title : "")

    function tick() {
        if (ticked)
            return
        ticked = true
        completeLater.start()
    }

    Timer {
        id: completeLater
        interval: 350
        // The row leaves its list as the item does: nothing of it runs after the call.
        onTriggered: {
            untick.start()
            Qt.callLater(root.complete)
        }
    }
    Timer {
        id: untick
        interval: 1000
        onTriggered: root.ticked = false
    }

    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Row {
        anchors.fill: parent
        spacing: 6

        Item {
            id: check
            objectName: "tick"
            anchors.verticalCenter: parent.verticalCenter
            width: root.checkSize
            height: root.checkSize
            Accessible.role: Accessible.Button
            Accessible.name: RemindersFace.markLabel(root.item ? root.item.title : "")
            Accessible.onPressAction: if (root.interactive) root.tick()
            // Its tooltip, loaded while the pointer is over the tick.
            Loader {
                anchors.fill: parent
                active: tickHover.hovered && root.interactive
                source: Qt.resolvedUrl("RestingToolTip.qml")
                onLoaded: item.text = "Mark as done"
            }

            PressStyle {
                anchors.fill: parent
                pressed: tickTap.pressed
                Item {
                    width: root.checkSize
                    height: root.checkSize
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: root.ticked ? "checkmark.circle.fill" : "circle"
                        size: root.checkSize
                        color: root.checkColor
                    }
                }
            }
            HoverHandler { id: tickHover }
            // Takes the press for itself, so a card doesn't open its details.
            TapHandler {
                id: tickTap
                enabled: root.interactive
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.tick()
            }
        }

        Text {
            id: title
            objectName: "reminderTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, root.width - check.width - dueLabel.width - 12)
            text: root.item ? root.item.title : ""
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: root.fontSize
            font.weight: root.fontWeight
            font.strikeout: root.ticked
            opacity: root.ticked ? 0.5 : 1
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Text {
            id: dueLabel
            objectName: "reminderDue"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.due !== ""
            width: visible ? implicitWidth : 0
            text: root.due
            textFormat: Text.PlainText
            readonly property bool overdue: root.item ? RemindersFace.isOverdue(root.item, root.now) : false
            color: overdue ? "#ff3b30" : root.secondary
            font.pixelSize: 10
            font.weight: overdue ? Font.Bold : Font.DemiBold
        }
    }
}

import QtQuick
import Pelorin.UI

// The card that offers to take back the latest edit made from the dock: what was done, and
// "Undo". It stands in the dock's card slot, which tells it the offer it shows and the hover.
Item {
    id: root

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.shown
    readonly property string key: card.key

    implicitWidth: row.implicitWidth + 14 + 8
    implicitHeight: row.implicitHeight + 16

    UndoCardModel {
        id: card
        dock: root.dock
        cardKey: root.cardKey
        hovered: root.hovered
    }

    readonly property color primary: root.dock && root.dock.dark ? "white" : "black"

    DockBackground {
        anchors.fill: parent
        dock: root.dock
        cornerRadius: 20
        tint: card.color
    }

    Row {
        id: row
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Text {
            objectName: "undoText"
            anchors.verticalCenter: parent.verticalCenter
            text: card.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            color: root.primary
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        DockPressStyle {
            id: press
            objectName: "undoButton"
            anchors.verticalCenter: parent.verticalCenter
            pressed: undoTap.pressed

            Rectangle {
                width: label.implicitWidth + 24
                height: 26
                radius: height / 2
                color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.1)

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: qsTr("Undo")
                    textFormat: Text.PlainText
                    color: root.primary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }

                TapHandler {
                    id: undoTap
                    onTapped: card.undo()
                }

                Accessible.role: Accessible.Button
                Accessible.name: label.text
                Accessible.onPressAction: card.undo()
            }
        }
    }
}

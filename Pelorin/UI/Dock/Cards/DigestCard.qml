import QtQuick
import Pelorin.UI

// The digest card: what was held while the user was in the mode just left, with how many need
// them, the four newest messages (each opens its app) and a line for the rest; a close button
// shows while the pointer is over the card. Coloured after that mode. Every text from a message
// is plain text. The card keeps no state: it reports its rows, its close button and the
// pointer's hover to its model.
Item {
    id: root
    objectName: "digestCard"

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.isShown
    readonly property string key: card.cardID

    // What the card shows; its own over the dock's held messages unless one is handed in.
    property DigestCardModel card: ownCard

    DigestCardModel {
        id: ownCard
        dock: root.dock
        cardKey: root.cardKey
    }
    onHoveredChanged: root.card.hovered = root.hovered

    readonly property color primary: dock && dock.dark ? "white" : "black"
    readonly property color secondary: Qt.rgba(primary.r, primary.g, primary.b, 0.6)
    readonly property color purple: dock && dock.dark ? "#bf5af2" : "#af52de"
    // Whether the pointer is over the card: the close button shows.
    readonly property bool hovering: hover.hovered

    implicitWidth: 330 + 24
    implicitHeight: column.implicitHeight + 24

    DockBackground {
        anchors.fill: parent
        dock: root.dock
        cornerRadius: 20
        tint: root.card.tint
    }

    HoverHandler {
        id: hover
        onHoveredChanged: root.card.hovered = hovered
    }

    Column {
        id: column
        x: 12
        y: 12
        width: 330
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, 20)

            Column {
                id: heading
                width: parent.width - 20 - 12
                spacing: 1
                Text {
                    objectName: "header"
                    width: parent.width
                    text: root.card.header
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: root.primary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Row {
                    Text {
                        id: countText
                        objectName: "count"
                        text: root.card.countText
                        textFormat: Text.PlainText
                        color: root.secondary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    Text {
                        objectName: "urgent"
                        anchors.baseline: countText.baseline
                        visible: text.length > 0
                        text: root.card.urgentText
                        textFormat: Text.PlainText
                        color: root.purple
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }

            DockPressStyle {
                objectName: "close"
                x: parent.width - width
                y: 0
                width: 20
                height: 20
                pressed: closeMouse.pressed && closeMouse.containsPress
                opacity: root.hovering ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    color: root.secondary
                    size: 12
                }
                MouseArea {
                    id: closeMouse
                    anchors.fill: parent
                    enabled: root.hovering
                    onClicked: root.card.closePressed()
                }
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Close")
                Accessible.onPressAction: root.card.closePressed()
            }
        }

        Repeater {
            objectName: "rows"
            model: root.card.rows
            delegate: DigestRow {
                required property var modelData
                objectName: "row" + index
                required property int index
                width: column.width
                dock: root.dock
                message: modelData
                primary: root.primary
                secondary: root.secondary
                purple: root.purple
                onClicked: root.card.openPressed(modelData.id)
            }
        }

        Text {
            objectName: "more"
            visible: text.length > 0
            leftPadding: 4
            text: root.card.moreText
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 11
        }
    }
}

import QtQuick
import Pelorin.UI

// The context card: where the user left the mode being entered and when, the language model's
// note, the icons of the mode's apps and a line on what would come back, with "Restore" and
// "Not now". Coloured after the mode being entered. The card keeps no state: it reports its
// buttons and the pointer's hover to its model.
Item {
    id: root
    objectName: "contextCard"

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.isShown
    readonly property string key: card.cardID

    // What the card shows; its own over the dock's context memory unless one is handed in.
    property ContextCardModel card: ownCard

    ContextCardModel {
        id: ownCard
        dock: root.dock
        cardKey: root.cardKey
    }
    onHoveredChanged: root.card.hovered = root.hovered

    readonly property color primary: dock && dock.dark ? "white" : "black"
    readonly property color secondary: Qt.rgba(primary.r, primary.g, primary.b, 0.6)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 24

    Accessible.role: Accessible.Grouping
    Accessible.name: card.accessibleName

    DockBackground {
        anchors.fill: parent
        dock: root.dock
        cornerRadius: 20
        tint: root.card.tint
    }

    HoverHandler {
        onHoveredChanged: root.card.hovered = hovered
    }

    Row {
        id: row
        x: 12
        y: 12
        spacing: 12

        Column {
            id: texts
            objectName: "texts"
            anchors.verticalCenter: parent.verticalCenter
            width: 300
            spacing: 4

            Text {
                objectName: "heading"
                width: texts.width
                text: root.card.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.secondary
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Text {
                objectName: "note"
                width: texts.width
                visible: root.card.hasNote
                text: root.card.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: root.primary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Row {
                spacing: 6

                Row {
                    id: icons
                    objectName: "icons"
                    anchors.verticalCenter: parent.verticalCenter
                    // Each icon overlaps the one before it.
                    spacing: -6

                    Repeater {
                        model: root.card.iconSources
                        Image {
                            required property string modelData
                            width: 20
                            height: 20
                            source: modelData
                            sourceSize: Qt.size(40, 40)
                        }
                    }
                }
                Text {
                    objectName: "summary"
                    anchors.verticalCenter: parent.verticalCenter
                    width: texts.width - (icons.width > 0 ? icons.width + 6 : 0)
                    text: root.card.summary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: root.secondary
                    font.pixelSize: 12
                }
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            DockPressStyle {
                objectName: "restore"
                anchors.horizontalCenter: parent.horizontalCenter
                pressed: restoreMouse.pressed && restoreMouse.containsPress
                width: restoreLabel.implicitWidth + 28
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: root.card.restoreTop }
                        GradientStop { position: 1; color: root.card.tint }
                    }
                    Text {
                        id: restoreLabel
                        anchors.centerIn: parent
                        text: qsTr("Restore")
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: restoreMouse
                    anchors.fill: parent
                    onClicked: root.card.restorePressed()
                }
            }

            DockPressStyle {
                objectName: "notNow"
                anchors.horizontalCenter: parent.horizontalCenter
                pressed: notNowMouse.pressed && notNowMouse.containsPress
                width: notNowLabel.implicitWidth + 20
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.08)
                    Text {
                        id: notNowLabel
                        anchors.centerIn: parent
                        text: qsTr("Not now")
                        textFormat: Text.PlainText
                        color: root.primary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
                MouseArea {
                    id: notNowMouse
                    anchors.fill: parent
                    onClicked: root.card.notNowPressed()
                }
            }
        }
    }
}

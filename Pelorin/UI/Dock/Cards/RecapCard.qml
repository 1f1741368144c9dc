import QtQuick
import Pelorin.UI

// The recap card: a finished stretch in a mode, its length, a row of small statistics and the
// intention finished in it, with a close mark while the pointer rests on it. The whole card is
// one button: a click anywhere closes it. It keeps no timer of its own; the recap hides itself.
Item {
    id: root
    objectName: "recapCard"

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.shown
    readonly property string key: card.key

    RecapCardModel {
        id: card
        objectName: "recapModel"
        dock: root.dock
        cardKey: root.cardKey
        hovered: root.hovered
    }

    readonly property color primary: root.dock && root.dock.dark ? "white" : "black"
    readonly property color secondary: Qt.rgba(primary.r, primary.g, primary.b, 0.6)

    implicitWidth: row.implicitWidth + 10 + 14
    implicitHeight: row.implicitHeight + 20

    DockBackground {
        anchors.fill: parent
        dock: root.dock
        cornerRadius: 20
        tint: card.color
    }

    // A plain button: the content dims while pressed.
    Item {
        objectName: "recapButton"
        anchors.fill: parent
        opacity: tap.pressed && tap.containsPress ? 0.7 : 1

        Row {
            id: row
            x: 10
            y: 10
            spacing: 12

            // The mode's symbol on a circle of its colour.
            Item {
                objectName: "badge"
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34

                SoftShape {
                    anchors.fill: parent
                    anchors.margins: -reach
                    reach: 8
                    shapeRadius: 17
                    blur: 4
                    offsetY: 1.5
                    color: Qt.rgba(card.color.r, card.color.g, card.color.b, 0.45)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: card.badgeTop }
                        GradientStop { position: 1; color: card.color }
                    }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: card.symbol
                    color: "white"
                    size: 17
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Text {
                    objectName: "recapTitle"
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    color: root.primary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }

                Row {
                    objectName: "recapStats"
                    spacing: 10

                    Repeater {
                        model: card.stats

                        Row {
                            required property var modelData
                            spacing: 4

                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData.symbol
                                color: card.color
                                size: 13
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.NoWrap
                                color: root.secondary
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                        }
                    }
                }

                Row {
                    objectName: "recapIntention"
                    visible: card.intention.length > 0
                    spacing: 4

                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.intentionDescription

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark.circle.fill"
                        color: card.color
                        size: 13
                    }
                    Text {
                        objectName: "recapIntentionText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.intention
                        textFormat: Text.PlainText
                        wrapMode: Text.NoWrap
                        color: root.primary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
            }

            // Shown only while the pointer rests on the card; it keeps its place either way.
            SymbolIcon {
                objectName: "closeMark"
                anchors.verticalCenter: parent.verticalCenter
                name: "xmark"
                color: root.secondary
                size: 11
                opacity: card.hovered ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                }
            }
        }
    }

    MouseArea {
        id: tap
        objectName: "recapClick"
        anchors.fill: parent
        onClicked: card.close()
    }

    DockToolTip {
        dock: root.dock
        target: root
        text: root.dock ? qsTr("Click to close") : ""
        hovering: root.hovered
    }

    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.description: qsTr("Click to close")
    Accessible.onPressAction: card.close()
}

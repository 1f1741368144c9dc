import QtQuick
import Pelorin.UI

// The suggestion card: the app (or a calendar) with the suggested mode's symbol as a badge, the
// reason, the question, and "Switch" / "Not now". Coloured after the suggested mode. The card
// keeps no state: it reports its buttons and the pointer's hover to its model.
Item {
    id: root
    objectName: "suggestionCard"

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.isShown
    readonly property string key: card.cardID

    // What the card shows; its own over the dock's suggester unless one is handed in.
    property SuggestionCardModel card: ownCard

    SuggestionCardModel {
        id: ownCard
        dock: root.dock
        cardKey: root.cardKey
    }
    onHoveredChanged: root.card.hovered = root.hovered

    readonly property color primary: dock && dock.dark ? "white" : "black"
    readonly property color secondary: Qt.rgba(primary.r, primary.g, primary.b, 0.6)

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 20

    // Heard as the question, with the reason as its description.
    Accessible.role: Accessible.Grouping
    Accessible.name: root.card.question
    Accessible.description: root.card.because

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
        x: 10
        y: 10
        spacing: 12

        // The app's icon, or a calendar on a pale tint circle, with the mode's badge overhanging
        // its lower trailing corner.
        Item {
            objectName: "iconBlock"
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34

            Image {
                objectName: "appIcon"
                anchors.fill: parent
                visible: root.card.iconSource.length > 0
                source: root.card.iconSource
                sourceSize: Qt.size(68, 68)
                fillMode: Image.Stretch
            }
            Rectangle {
                objectName: "calendarIcon"
                anchors.fill: parent
                visible: root.card.iconSource.length === 0
                radius: width / 2
                color: Qt.rgba(root.card.tint.r, root.card.tint.g, root.card.tint.b, 0.15)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "calendar"
                    color: root.card.tint
                    size: 17
                }
            }
            Rectangle {
                objectName: "badge"
                x: parent.width - width + 4
                y: parent.height - height + 3
                width: 16
                height: 16
                radius: 8
                color: root.card.tint
                SymbolIcon {
                    anchors.centerIn: parent
                    name: root.card.modeSymbol
                    color: "white"
                    size: 11
                }
            }
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            width: Math.min(240, Math.max(reason.implicitWidth, question.implicitWidth))

            Text {
                id: reason
                objectName: "reason"
                width: texts.width
                text: root.card.because
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.secondary
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Text {
                id: question
                objectName: "question"
                width: texts.width
                text: root.card.question
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.primary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            DockPressStyle {
                objectName: "switch"
                pressed: switchMouse.pressed && switchMouse.containsPress
                width: switchLabel.implicitWidth + 24
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: root.card.switchTop }
                        GradientStop { position: 1; color: root.card.tint }
                    }
                    Text {
                        id: switchLabel
                        anchors.centerIn: parent
                        text: qsTr("Switch")
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: switchMouse
                    anchors.fill: parent
                    onClicked: root.card.switchPressed()
                }

                Accessible.role: Accessible.Button
                Accessible.name: switchLabel.text
                Accessible.onPressAction: root.card.switchPressed()
            }

            DockPressStyle {
                objectName: "notNow"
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

                Accessible.role: Accessible.Button
                Accessible.name: notNowLabel.text
                Accessible.onPressAction: root.card.notNowPressed()
            }
        }
    }
}

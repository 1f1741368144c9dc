import QtQuick
import Pelorin.UI

// The ping card: the coding agent has finished its turn in a session. The agent's icon (or an
// orange sparkle) with a green check, "Claude finished" and the project, the session's title,
// how long ago and how many more wait, and "Open" / "OK". Always in the agent's orange. The card
// keeps no state: it reports its buttons and the pointer's hover to its model.
Item {
    id: root
    objectName: "pingCard"

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.shown
    readonly property string key: card.key

    PingCardModel {
        id: card
        dock: root.dock
        cardKey: root.cardKey
        hovered: root.hovered
    }

    readonly property color primary: dock && dock.dark ? "white" : "black"
    readonly property color secondary: Qt.rgba(primary.r, primary.g, primary.b, 0.6)

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 20

    Accessible.role: Accessible.Grouping
    Accessible.name: card.accessibleName

    DockBackground {
        anchors.fill: parent
        dock: root.dock
        cornerRadius: 20
        tint: card.color
    }

    Row {
        id: row
        x: 10
        y: 10
        spacing: 12

        // The agent's icon, with a check overhanging its lower trailing corner.
        Item {
            objectName: "iconBlock"
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34

            Image {
                objectName: "appIcon"
                anchors.fill: parent
                visible: card.iconSource.length > 0
                source: card.iconSource
                sourceSize: Qt.size(68, 68)
                fillMode: Image.Stretch
            }
            SymbolIcon {
                objectName: "sparkle"
                anchors.centerIn: parent
                visible: card.iconSource.length === 0
                name: "sparkle"
                color: card.color
                size: 22
            }
            Rectangle {
                objectName: "badge"
                x: parent.width - width + 4
                y: parent.height - height + 3
                width: 15
                height: 15
                radius: width / 2
                color: "#34c759"
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "checkmark"
                    color: "white"
                    size: 10
                }
            }
        }

        // As wide as its longer line needs, at most 260.
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            width: Math.min(260, Math.max(finished.implicitWidth
                                          + (project.visible ? project.implicitWidth : 0),
                                          subtitle.implicitWidth))

            Item {
                id: headline
                objectName: "headline"
                width: texts.width
                height: finished.implicitHeight

                Text {
                    id: finished
                    objectName: "finished"
                    text: qsTr("Claude finished")
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    color: root.primary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    id: project
                    objectName: "project"
                    x: finished.implicitWidth
                    anchors.baseline: finished.baseline
                    width: Math.max(0, Math.min(implicitWidth, texts.width - finished.implicitWidth))
                    visible: card.project.length > 0
                    text: " · " + card.project
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: root.secondary
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            Text {
                id: subtitle
                objectName: "subtitle"
                width: texts.width
                text: card.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.secondary
                font.pixelSize: 12
            }
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            DockPressStyle {
                objectName: "open"
                pressed: openMouse.pressed && openMouse.containsPress
                width: openLabel.implicitWidth + 24
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    color: card.color
                    Text {
                        id: openLabel
                        anchors.centerIn: parent
                        text: qsTr("Open")
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: openMouse
                    anchors.fill: parent
                    onClicked: card.open()
                }
                Accessible.role: Accessible.Button
                Accessible.name: openLabel.text
                Accessible.onPressAction: card.open()
            }

            DockPressStyle {
                objectName: "ok"
                pressed: okMouse.pressed && okMouse.containsPress
                width: okLabel.implicitWidth + 20
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.08)
                    Text {
                        id: okLabel
                        anchors.centerIn: parent
                        text: qsTr("OK")
                        textFormat: Text.PlainText
                        color: root.primary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
                MouseArea {
                    id: okMouse
                    anchors.fill: parent
                    onClicked: card.close()
                }
                Accessible.role: Accessible.Button
                Accessible.name: okLabel.text
                Accessible.onPressAction: card.close()
            }
        }
    }
}

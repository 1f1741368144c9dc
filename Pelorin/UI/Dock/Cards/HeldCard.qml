import QtQuick
import Pelorin.UI

// The held alert card: one urgent notification of an app of another mode: who wrote, what, why
// it was let through, the mode that holds it, and "Later" / "Go to" that mode. Coloured after
// that mode. Every text from the notification is plain text. The card keeps no state: it
// reports its buttons and the pointer's hover to its model.
Item {
    id: root
    objectName: "heldCard"

    // Given by the card slot (see CardSlot.h).
    property DockViewModel dock
    property string cardKey
    property bool hovered: false
    readonly property bool shown: card.isShown
    readonly property string key: card.cardID

    // What the card shows; its own over the dock's held messages unless one is handed in.
    property HeldCardModel card: ownCard

    HeldCardModel {
        id: ownCard
        dock: root.dock
        cardKey: root.cardKey
    }
    onHoveredChanged: root.card.hovered = root.hovered

    readonly property color primary: dock && dock.dark ? "white" : "black"
    readonly property color secondary: Qt.rgba(primary.r, primary.g, primary.b, 0.6)
    readonly property color purple: dock && dock.dark ? "#bf5af2" : "#af52de"

    implicitWidth: 12 + 34 + 12 + 320 + 12
    implicitHeight: Math.max(34, column.implicitHeight) + 24

    DockBackground {
        anchors.fill: parent
        dock: root.dock
        cornerRadius: 20
        tint: root.card.tint
    }

    HoverHandler {
        onHoveredChanged: root.card.hovered = hovered
    }

    Item {
        objectName: "iconSquare"
        x: 12
        y: 12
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
        SymbolIcon {
            objectName: "placeholderIcon"
            anchors.centerIn: parent
            visible: root.card.iconSource.length === 0
            name: "bubble.left.fill"
            color: root.card.tint
            size: 22
        }
    }

    Column {
        id: column
        x: 12 + 34 + 12
        y: 12
        width: 320
        spacing: 5

        // The title and its source give way; "held for" stays whole.
        Row {
            objectName: "header"
            width: parent.width

            Text {
                id: titleText
                objectName: "title"
                anchors.baseline: heldFor.baseline
                width: Math.min(implicitWidth, parent.width - heldFor.implicitWidth)
                text: root.card.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: root.primary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "source"
                anchors.baseline: heldFor.baseline
                width: Math.max(0, Math.min(implicitWidth,
                                            parent.width - heldFor.implicitWidth - titleText.width))
                visible: width > 0
                text: root.card.source
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: root.secondary
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Text {
                id: heldFor
                objectName: "heldFor"
                text: root.card.heldFor
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                color: root.secondary
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }

        Text {
            objectName: "body"
            width: parent.width
            text: root.card.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: root.primary
            font.pixelSize: 13
        }

        Rectangle {
            objectName: "reason"
            visible: root.card.why.length > 0
            width: Math.min(parent.width, reasonRow.implicitWidth + 16)
            height: reasonRow.implicitHeight + 6
            radius: 6
            color: Qt.rgba(root.purple.r, root.purple.g, root.purple.b, 0.1)

            Row {
                id: reasonRow
                x: 8
                y: 3
                width: parent.width - 16
                spacing: 0
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "sparkle"
                    color: root.purple
                    size: 12
                }
                Text {
                    id: sensitive
                    text: " " + qsTr("Time-sensitive")
                    textFormat: Text.PlainText
                    color: root.purple
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "why"
                    text: " · " + root.card.why
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, reasonRow.width - 12 - sensitive.implicitWidth)
                    color: root.secondary
                    font.pixelSize: 11
                }
            }
        }

        Row {
            spacing: 6
            topPadding: 2

            DockPressStyle {
                objectName: "later"
                pressed: laterMouse.pressed && laterMouse.containsPress
                width: laterLabel.implicitWidth + 20
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.08)
                    Text {
                        id: laterLabel
                        anchors.centerIn: parent
                        text: qsTr("Later")
                        textFormat: Text.PlainText
                        color: root.primary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
                MouseArea {
                    id: laterMouse
                    anchors.fill: parent
                    onClicked: root.card.laterPressed()
                }
                Accessible.role: Accessible.Button
                Accessible.name: laterLabel.text
                Accessible.onPressAction: root.card.laterPressed()
            }

            DockPressStyle {
                objectName: "go"
                pressed: goMouse.pressed && goMouse.containsPress
                width: goLabel.implicitWidth + 24
                height: 26
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: root.card.goTop }
                        GradientStop { position: 1; color: root.card.tint }
                    }
                    Text {
                        id: goLabel
                        objectName: "goText"
                        anchors.centerIn: parent
                        text: root.card.goText
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: goMouse
                    anchors.fill: parent
                    onClicked: root.card.goPressed()
                }
                Accessible.role: Accessible.Button
                Accessible.name: goLabel.text
                Accessible.onPressAction: root.card.goPressed()
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The face a card shows until its source is connected or permitted: the one instruction the card
// needs followed. Small cards show the kind's symbol over it; larger ones the eyebrow at the top
// and the instruction with an arrow at the bottom.
Item {
    id: root

    property string kind
    property string action
    property string size: "medium"
    property real typeHeight: 40
    property var look

    readonly property color accent: look ? look.accent : "grey"
    readonly property color ink: look ? look.ink : "black"

    Column {
        objectName: "smallSetup"
        visible: root.size === "small"
        anchors.centerIn: parent
        width: parent.width
        spacing: 4

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: CardKit.symbol(root.kind)
            size: root.typeHeight * 0.24 * 1.2
            color: root.accent
        }
        Text {
            objectName: "smallSetupAction"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.action
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
            font.pixelSize: CardKit.typeSize(root.typeHeight, 8.5, 0.125)
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, font.pixelSize * 0.7)
            // A service's error takes more lines rather than losing its end.
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
        }
    }

    Item {
        objectName: "largeSetup"
        visible: root.size !== "small"
        anchors.fill: parent

        Eyebrow {
            anchors.top: parent.top
            width: parent.width
            symbol: CardKit.symbol(root.kind)
            text: CardKit.shortTitle(root.kind)
            color: root.accent
            typeHeight: root.typeHeight
        }

        Row {
            anchors.bottom: parent.bottom
            spacing: 4
            // The instruction's width on one line, which wrapping doesn't change.
            TextMetrics {
                id: actionMetrics
                font: setupText.font
                text: root.action
            }
            Text {
                id: setupText
                objectName: "setupAction"
                anchors.verticalCenter: parent.verticalCenter
                // A long instruction (a service's error) takes a second line inside the card.
                width: Math.min(Math.ceil(actionMetrics.advanceWidth) + 1,
                                root.width - setupArrow.width - 4)
                wrapMode: Text.Wrap
                text: root.action
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                color: root.ink
                font.pixelSize: CardKit.typeSize(root.typeHeight, 11.5, 0.18)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 2
            }
            SymbolIcon {
                id: setupArrow
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.right"
                size: CardKit.typeSize(root.typeHeight, 8.5, 0.125) * 1.15
                color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
            }
        }
    }
}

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
    readonly property real eyebrowSize: CardKit.typeSize(typeHeight, 8.5, 0.125)
    readonly property real actionSize: CardKit.typeSize(typeHeight, 11.5, 0.18)
    readonly property real symbolSize: CardKit.textSize(typeHeight * 0.24 * 1.2)
    // What the card's height has room for: small, the symbol over the instruction (else the
    // symbol alone, the tooltip saying the rest); larger, the eyebrow over the instruction (else
    // the instruction alone), and a second line of it where there is room.
    readonly property bool roomy: size === "small"
                                  ? CardKit.fits(size, typeHeight, [symbolSize, eyebrowSize, eyebrowSize])
                                  : CardKit.fits(size, typeHeight, [eyebrowSize, actionSize])
    readonly property bool twoLines: CardKit.fits(size, typeHeight, [eyebrowSize, actionSize, actionSize])

    Column {
        objectName: "smallSetup"
        visible: root.size === "small"
        anchors.centerIn: parent
        width: parent.width
        spacing: 4

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: CardKit.symbol(root.kind)
            size: root.symbolSize
            color: root.accent
        }
        Text {
            objectName: "smallSetupAction"
            visible: root.roomy
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.action
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
            font.pixelSize: root.eyebrowSize
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: CardKit.textSize(font.pixelSize * 0.7)
            // A service's error takes more lines rather than losing its end, as many as there is
            // room for. Words are never parted (a service's name among them): one too wide for
            // the card makes the text smaller instead.
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            maximumLineCount: CardKit.fits(root.size, root.typeHeight, [root.symbolSize, 9, 9, 9], 4) ? 3 : 2
        }
    }

    Item {
        objectName: "largeSetup"
        visible: root.size !== "small"
        anchors.fill: parent

        Eyebrow {
            visible: root.roomy
            anchors.top: parent.top
            width: parent.width
            symbol: CardKit.symbol(root.kind)
            text: CardKit.shortTitle(root.kind)
            color: root.accent
            typeHeight: root.typeHeight
        }

        Row {
            anchors.bottom: root.roomy ? parent.bottom : undefined
            anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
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
                font.pixelSize: root.actionSize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: root.twoLines ? 2 : 1
            }
            SymbolIcon {
                id: setupArrow
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.right"
                size: root.eyebrowSize * 1.15
                color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The small upper-case label at the top of a card face, with an optional symbol before it.
Row {
    id: root

    property string symbol
    property string text
    property color color: "black"
    // The card height the text is sized from.
    property real typeHeight: 40
    readonly property real textSize: CardKit.typeSize(typeHeight, 8.5, 0.125)

    spacing: 3.5

    SymbolIcon {
        objectName: "eyebrowSymbol"
        visible: root.symbol.length > 0
        anchors.verticalCenter: parent.verticalCenter
        name: root.symbol
        size: root.textSize * 1.15
        color: root.color
    }

    Text {
        objectName: "eyebrowText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - (root.symbol.length > 0 ? root.textSize * 1.15 + root.spacing : 0))
        text: root.text.toUpperCase()
        textFormat: Text.PlainText
        color: root.color
        font.pixelSize: root.textSize
        font.bold: true
        font.letterSpacing: 0.45
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}

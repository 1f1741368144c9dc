import QtQuick
import Pelorin.UI

// One value and its label on a line of the word-count card's trailing column.
Row {
    id: root

    property string value
    property string label
    property var look
    property real h: 40

    spacing: 3

    Text {
        id: valueText
        text: root.value
        textFormat: Text.PlainText
        color: root.look ? root.look.ink : "black"
        font.pixelSize: CardKit.typeSize(root.h, 10.5, 0.155)
        font.weight: Font.DemiBold
        maximumLineCount: 1
    }
    Text {
        anchors.baseline: valueText.baseline
        text: root.label
        textFormat: Text.PlainText
        color: root.look ? Qt.rgba(root.look.ink.r, root.look.ink.g, root.look.ink.b, 0.55) : "grey"
        font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
        font.weight: Font.Medium
        maximumLineCount: 1
    }
}

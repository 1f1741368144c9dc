import QtQuick
import Pelorin.UI

// One labelled bar of a card face: the label in capitals in a column half the card height wide,
// the bar taking the width between, and the whole percentage at the trailing end in a column of
// 0.42 of the card height. Everything stays on one line; a long label is cut short.
Item {
    id: root

    property string label
    property real progress: 0
    property var look
    // The card height the row sizes itself from.
    property real typeHeight: 40

    readonly property real textSize: CardKit.typeSize(typeHeight, 8.5, 0.125)
    readonly property real labelWidth: typeHeight * 0.5
    readonly property real percentWidth: typeHeight * 0.42
    readonly property color ink: look ? look.ink : "black"
    readonly property color accent: look ? look.accent : "grey"

    implicitWidth: labelWidth + percentWidth + 5 * 2 + 40
    implicitHeight: Math.max(labelText.implicitHeight, percentText.implicitHeight, 4)

    Text {
        id: labelText
        objectName: "lineLabel"
        width: root.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        text: root.label.toUpperCase()
        textFormat: Text.PlainText
        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
        font.pixelSize: root.textSize
        font.bold: true
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Item {
        id: bar
        objectName: "lineBar"
        x: root.labelWidth + 5
        width: Math.max(0, root.width - root.labelWidth - root.percentWidth - 10)
        height: 4
        anchors.verticalCenter: parent.verticalCenter

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
        }

        Rectangle {
            objectName: "lineFill"
            width: Gauges.lineFill(root.progress, bar.width)
            height: parent.height
            radius: height / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.lighter(root.accent, 1.15) }
                GradientStop { position: 1; color: root.accent }
            }
        }
    }

    Text {
        id: percentText
        objectName: "linePercent"
        x: root.width - root.percentWidth
        width: root.percentWidth
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: Gauges.percent(root.progress)
        textFormat: Text.PlainText
        color: root.ink
        font.pixelSize: root.textSize + 0.5
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}

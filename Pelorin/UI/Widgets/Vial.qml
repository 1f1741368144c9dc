import QtQuick
import Pelorin.UI

// A gauge of one level: a narrow capsule of liquid beside a symbol and a value; the value alone
// where the gauge is too short for both, and without the capsule where it and the value are
// wider than the room given.
Row {
    id: root

    property real level: 0
    property color color: "steelblue"
    property string symbol
    property string value
    property var look
    property real typeHeight: 40
    // The most the gauge may take across; the capsule goes where it leaves the value no room.
    property real room: Infinity

    readonly property real symbolSize: Math.round(CardKit.typeSize(typeHeight, 8.5, 0.125) * 1.15)

    spacing: 5

    Item {
        id: vial
        objectName: "vial"
        visible: width + root.spacing + values.implicitWidth <= root.room
        width: root.typeHeight * 0.17
        height: root.height > 0 ? root.height : root.typeHeight * 0.6
        anchors.bottom: parent.bottom

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.look ? Qt.rgba(root.look.ink.r, root.look.ink.g, root.look.ink.b, 0.12)
                             : Qt.rgba(0, 0, 0, 0.12)
            clip: true
        }
        // The liquid, clipped to the capsule by drawing it inside a capsule mask of its own.
        Item {
            anchors.fill: parent
            clip: true
            Liquid {
                objectName: "vialLiquid"
                width: parent.width
                height: parent.height
                level: root.level
                color: root.color
                live: false
                amplitude: 1.2
                // A gauge is fed every few seconds, and a busy machine's load wavers by a tenth
                // or more from one reading to the next: only a move of a quarter of the gauge
                // springs, any smaller one is drawn at once.
                springStep: Math.max(4, height / 4)
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 0.6
            border.color: root.look ? root.look.borderTop : Qt.rgba(1, 1, 1, 0.5)
        }
    }

    Column {
        id: values
        anchors.bottom: parent.bottom
        spacing: 0
        SymbolIcon {
            objectName: "vialSymbol"
            visible: root.symbolSize + valueText.height <= vial.height
            name: root.symbol
            size: root.symbolSize
            color: root.color
        }
        Text {
            id: valueText
            objectName: "vialValue"
            text: root.value
            textFormat: Text.PlainText
            color: root.look ? root.look.ink : "black"
            font.pixelSize: CardKit.textSize(root.typeHeight * 0.2)
            font.weight: Font.DemiBold
        }
    }
}

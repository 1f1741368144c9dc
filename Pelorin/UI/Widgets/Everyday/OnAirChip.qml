import QtQuick
import Pelorin.UI

// One device tile of the large on-air card: its glyph over its name, red while in use; the glyph
// alone where the tile is too short for both. A tile is wide enough for its name.
Rectangle {
    id: root

    property string label
    property bool on: false
    property string symbol
    property var look
    property real h: 96

    readonly property color tone: on ? OnAirFace.red
                                     : (look ? Qt.rgba(look.ink.r, look.ink.g, look.ink.b, 0.55) : "grey")

    readonly property bool labelled: h * 0.17 * 1.2 + 2 + name.height <= height
    // Alone, the glyph takes more of the tile.
    readonly property real symbolSize: labelled ? h * 0.17 * 1.2 : height * 0.6

    width: Math.max(h * 0.62, labelled ? name.implicitWidth + 8 : 0)
    height: h * 0.6
    radius: 8
    color: on ? Qt.rgba(OnAirFace.red.r, OnAirFace.red.g, OnAirFace.red.b, 0.16)
              : (look ? Qt.rgba(look.platter.r, look.platter.g, look.platter.b, look.platter.a * 0.6) : "transparent")

    Column {
        anchors.centerIn: parent
        spacing: 2
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: root.symbolSize
            color: root.tone
        }
        Text {
            id: name
            objectName: "chipLabel"
            visible: root.labelled
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.label
            textFormat: Text.PlainText
            color: root.tone
            font.pixelSize: CardKit.typeSize(root.h, 8.5, 0.125)
            font.weight: Font.DemiBold
        }
    }
}

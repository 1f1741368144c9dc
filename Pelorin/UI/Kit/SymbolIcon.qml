import QtQuick
import Pelorin.UI

// A system symbol drawn by name ("pencil", "music.note"); an unknown name shows a neutral ring.
Item {
    id: root

    property string name
    property color color: "black"
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    Text {
        objectName: "glyph"
        anchors.centerIn: parent
        text: SymbolGlyphs.glyph(root.name)
        textFormat: Text.PlainText
        color: root.color
        font.family: SymbolGlyphs.fontFamily
        font.pixelSize: Math.max(1, Math.round(root.size))
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}

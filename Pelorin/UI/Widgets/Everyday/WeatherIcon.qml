import QtQuick
import Pelorin.UI

// A weather condition's symbol drawn in its layers, each in the colour the condition gives it:
// the sun in the sun's colour, rain in the rain's, the cloud in the ink. The caller sets the size.
Item {
    id: root

    property int code: 0
    property bool isDay: true
    property color ink: "black"
    property real size: 16

    readonly property string symbol: WeatherSymbols.symbol(code, isDay)
    readonly property var colors: WeatherSymbols.paletteOf(symbol, ink)

    objectName: "weatherSymbol"
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: root.symbol

    Repeater {
        model: WeatherSymbols.layersOf(root.symbol)

        // The band of one glyph that this layer shows.
        Item {
            required property var modelData
            readonly property real glyphSize: root.size * modelData.size

            x: root.size * modelData.x
            y: root.size * modelData.y + glyphSize * modelData.from
            width: glyphSize
            height: glyphSize * (modelData.to - modelData.from)
            clip: modelData.from > 0 || modelData.to < 1

            SymbolIcon {
                y: -parent.glyphSize * parent.modelData.from
                width: parent.glyphSize
                height: parent.glyphSize
                name: parent.modelData.glyph
                size: parent.glyphSize
                color: root.colors[parent.modelData.color]
            }
        }
    }
}

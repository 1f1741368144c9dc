import QtQuick
import Pelorin.UI

// A weather condition's symbol: the sun drawn in the sun's colour, every other symbol in the
// ink, with the layer colours the condition gives. The caller sets the size.
Item {
    id: root

    property int code: 0
    property bool isDay: true
    property color ink: "black"
    property real size: 16

    readonly property string symbol: WeatherSymbols.symbol(code, isDay)
    readonly property var colors: WeatherSymbols.paletteOf(symbol, ink)

    implicitWidth: size
    implicitHeight: size

    SymbolIcon {
        objectName: "weatherSymbol"
        anchors.centerIn: parent
        name: root.symbol
        size: root.size
        color: root.colors[0]
    }
}

import QtQuick
import Pelorin.UI

// The symbols a mode can take, six to a row; the mode's own is marked on its colour. A click
// picks a symbol at once.
Item {
    id: root

    property var symbols: []
    property string selection
    property color tint

    signal picked(string symbol)

    implicitWidth: grid.width + 24
    implicitHeight: grid.height + 24

    Grid {
        id: grid
        x: 12
        y: 12
        columns: 6
        spacing: 6

        Repeater {
            model: root.symbols

            Rectangle {
                id: cell
                required property string modelData
                readonly property bool marked: modelData === root.selection

                objectName: "symbol:" + modelData
                width: 34
                height: 34
                radius: 8
                color: marked ? root.tint : "transparent"

                SymbolIcon {
                    anchors.centerIn: parent
                    name: cell.modelData
                    color: cell.marked ? "white" : SettingsTheme.primaryText
                    size: 18
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.picked(cell.modelData)
                }
            }
        }
    }
}

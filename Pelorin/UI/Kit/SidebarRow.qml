import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// One mode in the "Modes" window's list: its symbol in its colour and its title.
Item {
    id: root

    property string modeID
    property string title
    property string symbol
    property color color
    property bool selected: false

    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 6
        color: root.selected ? Qt.rgba(0, 0, 0, 0.09) : "transparent"
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8
        SymbolIcon {
            name: root.symbol
            color: root.color
            size: 16
        }
        Text {
            text: root.title
            textFormat: Text.PlainText
            color: SettingsTheme.primaryText
            font.pixelSize: 13
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}

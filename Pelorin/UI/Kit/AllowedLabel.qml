import QtQuick
import Pelorin.UI

// A green capsule for a state already granted or set up ("Allowed", "Connected", "On"); as high
// as a PillButton, so the two can stand in each other's place. A state not yet known or refused
// takes its own symbol and colour.
Rectangle {
    id: root

    property string text
    property string symbol: "checkmark.circle.fill"
    property color tone: SettingsTheme.green

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 26
    radius: height / 2
    color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.1)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            color: root.tone
            size: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.tone
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}

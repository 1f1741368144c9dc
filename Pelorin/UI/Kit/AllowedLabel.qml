import QtQuick
import Pelorin.UI

// A green capsule for a state already granted or set up ("Allowed", "Connected", "On"); as high
// as a PillButton, so the two can stand in each other's place.
Rectangle {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 26
    radius: height / 2
    color: Qt.rgba(SettingsTheme.green.r, SettingsTheme.green.g, SettingsTheme.green.b, 0.1)

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle.fill"
            color: SettingsTheme.green
            size: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: SettingsTheme.green
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}

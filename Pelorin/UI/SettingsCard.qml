import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// A card of settings: an optional title above a rounded white box holding the content, and an
// optional status line below it.
ColumnLayout {
    id: root

    property string title
    property string status
    property bool padded: true
    default property alias content: body.data

    spacing: 8

    Text {
        visible: root.title.length > 0
        text: root.title
        textFormat: Text.PlainText
        color: SettingsTheme.primaryText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        leftPadding: 4
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + (root.padded ? 8 : 0)
        radius: 16
        color: SettingsTheme.card
        border.width: 1
        border.color: SettingsTheme.cardStroke

        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.leftMargin: root.padded ? 16 : 0
            anchors.rightMargin: root.padded ? 16 : 0
            anchors.topMargin: root.padded ? 4 : 0
            anchors.bottomMargin: root.padded ? 4 : 0
            spacing: 0
        }
    }

    Text {
        visible: root.status.length > 0
        text: root.status
        textFormat: Text.PlainText
        color: SettingsTheme.secondaryText
        font.pixelSize: 12
        leftPadding: 4
        rightPadding: 4
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}

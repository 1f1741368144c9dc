import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// One row of a card: an optional symbol badge, the title (and a status line under it), and the
// row's controls at the trailing end; a separator under it when `divider` is on.
ColumnLayout {
    id: root

    property string title
    property string status
    property string systemImage
    property color tint: SettingsTheme.accent
    property bool divider: false
    default property alias trailing: controls.data

    spacing: 0
    Layout.fillWidth: true

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.topMargin: 11
        Layout.bottomMargin: 11

        Rectangle {
            visible: root.systemImage.length > 0
            implicitWidth: 30
            implicitHeight: 30
            radius: 15
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14)
            SymbolIcon {
                anchors.centerIn: parent
                name: root.systemImage
                color: root.tint
                size: 13
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                text: root.title
                textFormat: Text.PlainText
                color: SettingsTheme.primaryText
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                visible: root.status.length > 0
                text: root.status
                textFormat: Text.PlainText
                color: SettingsTheme.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        RowLayout {
            id: controls
            spacing: 8
        }
    }

    Rectangle {
        visible: root.divider
        implicitHeight: 1
        color: SettingsTheme.separator
        Layout.fillWidth: true
        Layout.leftMargin: root.systemImage.length > 0 ? 42 : 0
    }
}

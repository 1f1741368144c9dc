import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// One row of a card: an optional symbol badge, the title (and a status under it that wraps
// rather than being cut off), and the row's controls at the trailing end; a separator under it
// when `divider` is on, starting under the title when there is a badge.
ColumnLayout {
    id: root

    property string title
    property string status
    property string systemImage
    property color tint: SettingsAccent.color
    property bool divider: false
    default property alias trailing: controls.data

    spacing: 0
    Layout.fillWidth: true

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.topMargin: 11
        Layout.bottomMargin: 11

        IconBadge {
            objectName: "rowBadge"
            visible: root.systemImage.length > 0
            systemImage: root.systemImage
            tint: root.tint
            size: 30
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                objectName: "rowTitle"
                text: root.title
                textFormat: Text.PlainText
                color: SettingsTheme.primaryText
                font.pixelSize: 13
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "rowStatus"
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
            Layout.leftMargin: 0
        }
    }

    Rectangle {
        objectName: "rowDivider"
        visible: root.divider
        implicitHeight: 1
        color: SettingsTheme.separator
        Layout.fillWidth: true
        Layout.leftMargin: root.systemImage.length > 0 ? 42 : 0
    }
}

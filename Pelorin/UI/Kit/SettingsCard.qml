import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// A card of settings: an optional title above a rounded box holding the rows, and an optional
// status note below it that wraps rather than being cut off. It takes its parent's width.
ColumnLayout {
    id: root

    property string title
    property string status
    property bool padded: true
    default property alias content: body.data

    width: parent ? parent.width : implicitWidth
    spacing: 8
    Layout.fillWidth: true

    Text {
        visible: root.title.length > 0
        text: root.title
        textFormat: Text.PlainText
        color: SettingsTheme.primaryText
        opacity: 0.75 / 0.85
        font.pixelSize: 13
        font.weight: Font.DemiBold
        leftPadding: 4
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    Item {
        objectName: "cardBox"
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + (root.padded ? 8 : 0)
        implicitWidth: body.implicitWidth + (root.padded ? 32 : 0)

        SettingsCardBackground {
            anchors.fill: parent
            radius: 16
        }

        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.leftMargin: root.padded ? 16 : 0
            anchors.rightMargin: root.padded ? 16 : 0
            anchors.topMargin: root.padded ? 4 : 0
            anchors.bottomMargin: root.padded ? 4 : 0
            spacing: 0
        }

        // The border lies over the content, so rows that reach the card's edges don't hide it.
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: SettingsTheme.cardStroke
        }
    }

    Text {
        objectName: "cardStatus"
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

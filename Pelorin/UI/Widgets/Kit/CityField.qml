import QtQuick
import QtQuick.Controls

// A field to type a city into with its "Change" button, and under it the line that tells why
// the last search found nothing. `search` asks for the typed text; `answered` takes what came
// of it: no notice empties the field, a notice shows under it.
Column {
    id: root

    // Names the parts for assistive tools and tests: "<prefix>City", "<prefix>Change",
    // "<prefix>NotFound".
    property string namePrefix: "city"
    property alias placeholderText: field.placeholderText
    property color tint: "grey"
    property bool dark: false
    property string notice: ""

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(0, 0, 0, 0.3)

    signal search(string typed)

    function answered(notice) {
        if (notice.length === 0)
            field.clear()
        root.notice = notice
    }

    spacing: 12

    Row {
        width: parent.width
        spacing: 8

        TextField {
            id: field
            objectName: root.namePrefix + "City"
            width: parent.width - changeButton.width - parent.spacing
            font.pixelSize: 13
            color: root.primaryText
            placeholderTextColor: root.secondaryText
            onAccepted: root.search(text)
            background: Rectangle {
                radius: 6
                color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : "white"
                border.width: 1
                border.color: field.activeFocus ? root.tint
                                                : Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.18)
            }
        }

        AbstractButton {
            id: changeButton
            objectName: root.namePrefix + "Change"
            anchors.verticalCenter: parent.verticalCenter
            text: "Change"
            enabled: field.text.trim().length > 0
            implicitWidth: changeLabel.implicitWidth + 20
            implicitHeight: field.height
            focusPolicy: Qt.NoFocus
            background: Rectangle {
                radius: 6
                color: root.dark ? Qt.rgba(1, 1, 1, changeButton.pressed ? 0.2 : 0.12)
                                 : Qt.rgba(0, 0, 0, changeButton.pressed ? 0.12 : 0.06)
            }
            contentItem: Text {
                id: changeLabel
                text: "Change"
                textFormat: Text.PlainText
                color: changeButton.enabled ? root.primaryText : root.tertiaryText
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.search(field.text)
        }
    }

    Text {
        objectName: root.namePrefix + "NotFound"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: root.notice.length > 0
        width: parent.width
        text: root.notice
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: "#e5484d"
        font.pixelSize: 11
    }
}

import QtQuick
import Pelorin.UI

// What a details popover shows while its source still needs setting up or a permission: the
// explanation, wrapped over as many lines as it takes, and below it one prominent button in the
// caller's tint at the width its title needs.
Item {
    id: root

    property string message
    property string button
    property color tint: "#0a84ff"
    // Dark appearance: the explanation in a light secondary tone, else a dark one.
    property bool dark: false

    signal action()

    // A popover lays it out at its own width.
    implicitWidth: 262
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        spacing: 10

        Text {
            objectName: "setupMessage"
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
            font.pixelSize: 12
        }

        PillButton {
            objectName: "setupButton"
            title: root.button
            prominent: true
            tint: root.tint
            focusPolicy: Qt.NoFocus
            onClicked: root.action()
        }
    }
}

import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The notice of a web feed's popover: the set-up prompt while no key is saved, the feed's error
// with a way to the key while nothing was fetched yet, nothing otherwise.
Column {
    id: root

    property FeedCardModel model
    // The set-up prompt's explanation and the buttons' words.
    property string message
    property string setupButton: "Add a Key…"
    property string checkButton: "Check Key…"
    property color tint: "black"
    property bool dark: false

    readonly property string notice: model ? model.notice : ""

    spacing: 10
    visible: notice !== ""

    SetupPrompt {
        objectName: "setupPrompt"
        visible: root.notice === "setup"
        width: parent.width
        message: root.message
        button: root.setupButton
        tint: root.tint
        dark: root.dark
        onAction: if (root.model) root.model.openSettings()
    }

    Text {
        objectName: "noticeError"
        visible: root.notice === "error"
        width: parent.width
        text: root.model ? root.model.errorText : ""
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
        font.pixelSize: 13
    }

    Button {
        objectName: "checkKeyButton"
        visible: root.notice === "error"
        text: root.checkButton
        focusPolicy: Qt.NoFocus
        onClicked: if (root.model) root.model.openSettings()
    }
}

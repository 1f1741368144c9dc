import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The note card's details: the mode's note in an editor; each edit goes to the notes at once.
Column {
    id: root

    property NoteFace face
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"

    width: parent ? parent.width : 262
    spacing: 8

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.title : ""
        symbol: "note.text"
        tint: "#ffcc00"
        dark: root.dark
    }

    // The scroll view is a focus scope of its own: it takes the focus so that the editor in it
    // takes typing as the popover opens.
    ScrollView {
        width: parent.width
        height: 200
        focus: true
        background: Rectangle {
            radius: 8
            color: Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.05)
        }

        TextArea {
            id: editor
            objectName: "noteEditor"
            property bool ready: false
            padding: 6
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pixelSize: 13
            color: root.primaryText
            selectionColor: Qt.rgba(0.3, 0.55, 1, 0.45)
            background: null
            focus: true
            Component.onCompleted: {
                text = root.face ? root.face.note : ""
                cursorPosition = length
                ready = true
            }
            onTextChanged: if (ready && root.face) root.face.edit(text)
        }
    }
}

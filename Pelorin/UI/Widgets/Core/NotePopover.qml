import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The note card's details: the mode's note in an editor; each edit goes to the notes at once. A
// note too long for the editor is not put in it: a notice says so in its place. An edit past the
// editor's bounds is undone, a paste past them never made, with the notice under the editor.
// Opened before the notes' file is read, the editor takes no typing, and starts from the note
// once it is.
Column {
    id: root

    property NoteFace face
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property bool editable: root.face ? root.face.editable : true
    readonly property bool loaded: root.face ? root.face.loaded : true

    onLoadedChanged: if (loaded) editor.begin()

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
        visible: root.editable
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
            // Where the cursor was before the last change, to go back to when it is undone.
            property int lastPosition: 0
            padding: 6
            wrapMode: root.face && root.face.wrapsAnywhere ? TextEdit.WrapAnywhere : TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pixelSize: 13
            color: root.primaryText
            selectionColor: Qt.rgba(0.3, 0.55, 1, 0.45)
            background: null
            focus: true
            readOnly: !root.loaded
            Component.onCompleted: begin()
            onCursorPositionChanged: if (ready) lastPosition = cursorPosition
            onTextChanged: {
                if (ready && root.face && !root.face.edit(text))
                    Qt.callLater(restore, lastPosition)
            }
            // A paste is looked at before the editor takes it in.
            Keys.onPressed: (event) => {
                if (event.matches(StandardKey.Paste) && root.face
                        && !root.face.mayPaste(selectionStart, selectionEnd))
                    event.accepted = true
            }

            // The note as it is kept, the cursor at its end.
            function begin() {
                ready = false
                text = root.face ? root.face.open() : ""
                cursorPosition = length
                lastPosition = cursorPosition
                ready = true
            }

            // Back to the note as it is kept, the cursor where it was.
            function restore(position) {
                if (!root.face || !root.editable || text === root.face.note)
                    return
                ready = false
                text = root.face.note
                cursorPosition = Math.min(position, length)
                lastPosition = cursorPosition
                ready = true
            }
        }
    }

    Text {
        objectName: "noteNotice"
        visible: text.length > 0
        width: parent.width
        text: root.face ? root.face.notice : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.editable ? root.secondaryText : root.primaryText
        font.pixelSize: root.editable ? 11 : 13
    }
}

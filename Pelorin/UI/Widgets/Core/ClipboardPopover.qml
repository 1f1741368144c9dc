import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The clipboard card's details: every remembered entry, newest first; a click copies one again,
// marks it and closes the details a moment later; "Clear" empties the history.
Column {
    id: root

    // The hub's clipboard history.
    property QtObject model
    property bool dark: false
    // The entry last copied from here; none each time the details open.
    property string copied: ""
    property bool hasCopied: false

    // The details are to close.
    signal dismiss()

    readonly property var items: model ? model.items : []
    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 8

    PopoverHeader {
        width: parent.width
        title: "Copied"
        symbol: "doc.on.clipboard"
        tint: "#ff9500"
        dark: root.dark

        Text {
            id: clear
            objectName: "clearButton"
            visible: root.items.length > 0
            text: "Clear"
            textFormat: Text.PlainText
            color: clearArea.pressed ? Qt.darker("#0a84ff", 1.3) : "#0a84ff"
            font.pixelSize: 13
            MouseArea {
                id: clearArea
                anchors.fill: parent
                anchors.margins: -4
                cursorShape: Qt.PointingHandCursor
                onClicked: if (root.model) root.model.clear()
            }
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: if (root.model) root.model.clear()
        }
    }

    Text {
        objectName: "nothingCopied"
        visible: root.items.length === 0
        text: "Nothing copied"
        textFormat: Text.PlainText
        color: root.secondaryText
        font.pixelSize: 13
    }

    // The rows reach 8 points past the column at both sides, so the highlight spans the
    // popover's inside while the text lines up with the title.
    Column {
        objectName: "clipboardRows"
        visible: root.items.length > 0
        x: -8
        width: parent.width + 16
        spacing: 2

        Repeater {
            model: root.items
            HoverRow {
                id: row
                required property string modelData
                required property int index
                objectName: "clipRow" + index
                width: parent.width
                dark: root.dark
                onAction: {
                    if (!root.model)
                        return
                    const entry = modelData
                    root.copied = entry
                    root.hasCopied = true
                    closing.restart()
                    // After the click: the copy reorders the list, which makes this row anew.
                    copying.restart()
                }
                Accessible.name: ClipboardFace.preview(modelData)

                Item {
                    width: parent.width
                    height: entryText.implicitHeight

                    Text {
                        id: entryText
                        objectName: "rowText"
                        anchors.left: parent.left
                        anchors.right: mark.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: ClipboardFace.rowText(row.modelData)
                        textFormat: Text.PlainText
                        color: root.primaryText
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                    }
                    SymbolIcon {
                        id: mark
                        objectName: "copiedMark"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.hasCopied && root.copied === row.modelData
                        width: visible ? 14 : 0
                        name: "checkmark"
                        size: 14
                        color: "#34c759"
                    }
                }
            }
        }
    }

    Timer {
        id: copying
        interval: 0
        onTriggered: if (root.model && root.hasCopied) root.model.copy(root.copied)
    }

    // The mark shows a moment, then the details close.
    Timer {
        id: closing
        interval: 450
        onTriggered: root.dismiss()
    }
}

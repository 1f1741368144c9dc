import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The intention card's details: where the mode's intention is written, changed or ticked off,
// and what was finished today.
Column {
    id: root

    property IntentionFace face
    property color tint: "grey"
    property bool dark: false

    // The popover is to close.
    signal dismiss()

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(0, 0, 0, 0.3)

    function save() {
        root.face.save(field.text)
        root.dismiss()
    }

    width: parent ? parent.width : 262
    spacing: 10

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.title : ""
        symbol: "scope"
        tint: root.tint
        dark: root.dark
    }

    TextArea {
        id: field
        objectName: "intentionField"
        width: parent.width
        placeholderText: root.face ? root.face.placeholder : ""
        placeholderTextColor: root.secondaryText
        color: root.primaryText
        font.pixelSize: 13
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        focus: true
        // One to three lines.
        height: Math.min(Math.max(implicitHeight, 30), 3 * Math.ceil(font.pixelSize * 1.3) + 12)
        background: Rectangle {
            radius: 6
            color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : "white"
            border.width: 1
            border.color: field.activeFocus ? root.tint
                                            : Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.18)
        }
        Component.onCompleted: {
            text = root.face && root.face.hasIntention ? root.face.text : ""
            cursorPosition = length
        }
        // Return saves; Shift+Return breaks the line.
        Keys.onReturnPressed: event => {
            if (event.modifiers & Qt.ShiftModifier)
                event.accepted = false
            else
                root.save()
        }
        Keys.onEnterPressed: root.save()
    }

    Item {
        width: parent.width
        height: setButton.implicitHeight

        PillButton {
            objectName: "doneButton"
            visible: root.face && root.face.hasIntention
            anchors.left: parent.left
            title: "Done"
            tint: root.dark ? "white" : "#555555"
            implicitHeight: 26
            onClicked: {
                root.face.tickOff()
                field.text = ""
            }
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: "Tick it off"
        }

        PillButton {
            id: setButton
            objectName: "setButton"
            anchors.right: parent.right
            title: root.face ? root.face.mainTitle : "Set"
            prominent: true
            tint: root.tint
            implicitHeight: 26
            // Read again when the intention changes as well as the draft.
            enabled: root.face ? (root.face.hasIntention, root.face.text, root.face.canSave(field.text))
                               : false
            onClicked: root.save()
        }
    }

    Rectangle {
        visible: doneList.count > 0
        width: parent.width
        height: 1
        color: Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.12)
    }

    Text {
        visible: doneList.count > 0
        text: "Done today"
        textFormat: Text.PlainText
        color: root.secondaryText
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

    Column {
        width: parent.width
        spacing: 4
        Repeater {
            id: doneList
            model: root.face ? root.face.doneRows : []
            Item {
                required property var modelData
                width: parent.width
                height: Math.max(doneText.height, 14)
                SymbolIcon {
                    id: check
                    y: 1
                    name: "checkmark.circle.fill"
                    size: 13
                    color: "#34c759"
                }
                Text {
                    id: doneText
                    x: check.width + 6
                    width: parent.width - x - doneTime.width - 4
                    text: modelData.text
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    id: doneTime
                    anchors.right: parent.right
                    anchors.baseline: doneText.baseline
                    text: modelData.time
                    textFormat: Text.PlainText
                    color: root.tertiaryText
                    font.pixelSize: 11
                }
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The decide card's details: the kind of decision, the list of options when picking from a
// list, and the outcome with the roll button. Return rolls, except in the list's editor.
FocusScope {
    id: root

    property QtObject decider
    property DecideFace face
    property color tint: "grey"
    property bool dark: false

    readonly property bool picking: face ? face.kind === "list" : false
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.28)

    function roll() {
        if (decider)
            decider.roll()
    }

    width: parent ? parent.width : 262
    implicitHeight: column.implicitHeight
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onReturnPressed: roll()
    Keys.onEnterPressed: roll()

    Column {
        id: column
        width: parent.width
        spacing: 12

        PopoverHeader {
            width: parent.width
            title: "Decide"
            symbol: "dice.fill"
            tint: root.tint
            dark: root.dark
        }

        Segments {
            objectName: "kindPicker"
            compact: true
            options: root.face ? root.face.kinds : []
            selection: root.face ? root.face.kind : ""
            title: function (value) { return root.face ? root.face.labelOf(value) : value }
            onActivated: value => {
                if (root.decider)
                    root.decider.kind = value
            }
        }

        Rectangle {
            objectName: "optionsEditor"
            visible: root.picking
            width: parent.width
            height: 90
            radius: 8
            color: root.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.05)

            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                contentWidth: width
                contentHeight: editor.contentHeight
                boundsBehavior: Flickable.StopAtBounds

                function keepInView(r) {
                    if (contentY >= r.y)
                        contentY = r.y
                    else if (contentY + height <= r.y + r.height)
                        contentY = r.y + r.height - height
                }

                TextEdit {
                    id: editor
                    objectName: "optionsText"
                    width: flick.width
                    height: Math.max(flick.height, contentHeight)
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    font.pixelSize: 12
                    color: root.dark ? "white" : "black"
                    selectionColor: root.tint
                    onCursorRectangleChanged: flick.keepInView(cursorRectangle)
                    // Every edit is stored; a change made elsewhere shows here.
                    Component.onCompleted: text = root.decider ? root.decider.options : ""
                    onTextChanged: {
                        if (root.decider && root.decider.options !== text)
                            root.decider.options = text
                    }
                    Connections {
                        target: root.decider
                        function onOptionsChanged() {
                            if (editor.text !== root.decider.options)
                                editor.text = root.decider.options
                        }
                    }
                }
            }
        }

        Text {
            visible: root.picking
            text: "One option per line."
            textFormat: Text.PlainText
            color: root.tertiary
            font.pixelSize: 11
        }

        Item {
            width: parent.width
            height: Math.max(outcome.implicitHeight, rollButton.implicitHeight)

            Text {
                id: outcome
                objectName: "outcome"
                anchors.left: parent.left
                anchors.right: rollButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.face ? root.face.outcome : ""
                textFormat: Text.PlainText
                color: root.dark ? "white" : "black"
                font.pixelSize: 26
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PillButton {
                id: rollButton
                objectName: "rollButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                title: root.face ? root.face.button : "Roll"
                prominent: true
                tint: root.tint
                focusPolicy: Qt.NoFocus
                onClicked: root.roll()
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The daily line's details: the kind, the line in full, Copy and Another.
Column {
    id: root

    property DailyFace face
    property QtObject daily
    property color tint: "grey"
    property bool dark: false

    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.caption : ""
        symbol: root.face ? root.face.symbol : ""
        tint: root.tint
        dark: root.dark
    }

    Segments {
        objectName: "kindPicker"
        compact: true
        options: root.face ? root.face.kinds : []
        selection: root.face ? root.face.kind : ""
        title: function (value) { return root.face ? root.face.segment(value) : value }
        onActivated: value => {
            if (root.daily)
                root.daily.kind = value
        }
    }

    Column {
        id: lineBlock
        width: parent.width
        spacing: 6
        property string shown: root.face ? root.face.text : ""
        onShownChanged: fade.restart()
        SequentialAnimation {
            id: fade
            NumberAnimation { target: lineBlock; property: "opacity"; to: 0.0; duration: 0 }
            NumberAnimation { target: lineBlock; property: "opacity"; to: 1.0; duration: 300; easing.type: Easing.InOutQuad }
        }

        Text {
            objectName: "lineText"
            width: parent.width
            text: root.face ? root.face.shownText : ""
            textFormat: Text.PlainText
            color: root.ink
            font.family: root.face && root.face.serif ? "serif" : Qt.application.font.family
            font.pixelSize: root.face && root.face.kind === "word" ? 24 : 17
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "lineDetail"
            visible: root.face ? root.face.hasDetail : false
            width: parent.width
            text: root.face ? root.face.shownDetail : ""
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    Item {
        width: parent.width
        height: another.implicitHeight

        Item {
            id: copyButton
            objectName: "copyButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            Accessible.role: Accessible.Button
            Accessible.name: "Copy"

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: root.dark ? Qt.rgba(1, 1, 1, copyHover.hovered ? 0.12 : 0)
                                 : Qt.rgba(0, 0, 0, copyHover.hovered ? 0.08 : 0)
            }
            PressStyle {
                anchors.fill: parent
                pressed: copyTap.pressed
                // Centred on the button, whose size is fixed: centring on the pressed holder
                // would tie the icon's place to the size the holder takes from it.
                SymbolIcon {
                    x: (copyButton.width - width) / 2
                    y: (copyButton.height - height) / 2
                    name: "doc.on.doc"
                    size: 16
                    color: root.secondary
                }
            }
            HoverHandler { id: copyHover }
            TapHandler {
                id: copyTap
                onTapped: if (root.face) root.face.copy()
            }
        }

        PillButton {
            id: another
            objectName: "anotherButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: "Another"
            tint: root.tint
            focusPolicy: Qt.NoFocus
            onClicked: if (root.daily) root.daily.next()
        }
    }
}

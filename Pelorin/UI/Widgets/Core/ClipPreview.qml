import QtQuick
import Pelorin.UI

// The newest copied text on the medium clipboard card: a link as its host and path, a colour
// code with its swatch, any other text as itself in up to two lines.
Item {
    id: root

    // The preview text (one line of single-spaced words).
    property string text
    property var look
    // The card height the face is sized from.
    property real h: 96
    // How many lines plain text may take.
    property int lines: 2

    readonly property var clip: ClipboardFace.clip(text)
    readonly property color ink: look ? look.ink : "black"
    readonly property color accent: look ? look.accent : "grey"

    implicitHeight: shown.implicitHeight
    height: implicitHeight

    Item {
        id: shown
        width: parent.width
        implicitHeight: root.clip.kind === "link" ? linkRow.implicitHeight
                      : root.clip.kind === "color" ? colorRow.implicitHeight : plain.implicitHeight

        Row {
            id: linkRow
            objectName: "clipLink"
            visible: root.clip.kind === "link"
            width: parent.width
            spacing: 6

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: root.h * 0.3
                height: width
                radius: width / 2
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.14)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "link"
                    size: CardKit.typeSize(root.h, 8.5, 0.125) + 1
                    color: root.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - root.h * 0.3 - parent.spacing
                Text {
                    objectName: "clipHost"
                    width: parent.width
                    text: root.clip.kind === "link" ? root.clip.host : ""
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: CardKit.typeSize(root.h, 11.5, 0.18)
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "clipPath"
                    width: parent.width
                    text: root.clip.kind === "link" ? root.clip.path : ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                    font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Row {
            id: colorRow
            objectName: "clipColor"
            visible: root.clip.kind === "color"
            width: parent.width
            spacing: 7

            Rectangle {
                objectName: "clipSwatch"
                anchors.verticalCenter: parent.verticalCenter
                width: root.h * 0.3
                height: width
                radius: 5
                color: root.clip.kind === "color" ? root.clip.color : "transparent"
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.1)
            }
            Text {
                objectName: "clipCode"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - root.h * 0.3 - parent.spacing
                text: root.clip.kind === "color" ? root.clip.code : ""
                textFormat: Text.PlainText
                color: root.ink
                font.family: "DejaVu Sans Mono"
                font.pixelSize: CardKit.typeSize(root.h, 11.5, 0.18)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Text {
            id: plain
            objectName: "clipText"
            visible: root.clip.kind === "text"
            width: parent.width
            text: root.clip.kind === "text" ? root.text : ""
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: CardKit.typeSize(root.h, 10.5, 0.16)
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: root.lines
        }
    }

    // A new newest entry moves in from below while it fades in.
    onTextChanged: arrival.restart()
    ParallelAnimation {
        id: arrival
        NumberAnimation {
            target: shown; property: "y"; from: root.h * 0.25; to: 0
            duration: 300; easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: shown; property: "opacity"; from: 0; to: 1
            duration: 300; easing.type: Easing.InOutQuad
        }
    }
}

import QtQuick
import Pelorin.UI

// The note widget's card: the note of the card's mode, like a sticky note; a click opens the
// popover where it is written.
Item {
    id: root

    // The hub's quick notes.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool small: size === "small"
    readonly property color ink: reader.look.ink
    readonly property color shownInk: noteFace.empty ? Qt.rgba(ink.r, ink.g, ink.b, 0.55) : ink
    readonly property real noteSize: CardKit.typeSize(h, 10.5, small ? 0.13 : 0.165)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    // Room for the symbol or eyebrow over the note; else the note alone, in as many lines as fit.
    readonly property bool roomy: CardKit.fits(size, h, [eyebrowSize * (small ? 1.15 : 1), noteSize], 3)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "note"
        context: root.context
    }

    NoteFace {
        id: noteFace
        notes: root.model
        modeID: root.context ? root.context.modeID : ""
        modeName: root.context ? root.context.modeName : ""
        small: root.small
    }

    CardShell {
        id: shell
        item: ({ kind: "note", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: noteFace.title

        Item {
            anchors.fill: parent
            enabled: false

            // The two ruled lines of a note pad, behind the larger faces.
            Column {
                visible: !root.small
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                spacing: root.h * 0.17
                Repeater {
                    model: 2
                    Rectangle {
                        width: parent.width
                        height: 0.7
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.06)
                    }
                }
            }

            Column {
                id: noteColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: root.roomy ? parent.top : undefined
                anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                spacing: root.small ? 3 : 2

                SymbolIcon {
                    id: noteSymbol
                    visible: root.small && root.roomy
                    name: "pencil.line"
                    size: root.eyebrowSize * 1.15
                    color: reader.look.accent
                }
                Eyebrow {
                    id: noteEyebrow
                    objectName: "noteEyebrow"
                    visible: !root.small && root.roomy
                    width: parent.width
                    symbol: "pencil.line"
                    text: noteFace.title
                    color: reader.look.accent
                    typeHeight: root.h
                }
                Text {
                    objectName: "noteText"
                    width: parent.width
                    text: noteFace.text
                    textFormat: Text.PlainText
                    color: root.shownInk
                    font.family: "DejaVu Serif"
                    font.pixelSize: root.noteSize
                    font.italic: noteFace.italic
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.ceil(root.noteSize * 1.17) - (root.small ? 0 : 1)
                    wrapMode: Text.Wrap
                    // As many of the note's lines as the face has room for under its heading.
                    readonly property real room: noteColumn.parent.height
                                                 - (noteSymbol.visible ? noteSymbol.height + noteColumn.spacing : 0)
                                                 - (noteEyebrow.visible ? noteEyebrow.height + noteColumn.spacing : 0)
                    maximumLineCount: Math.max(1, Math.min(noteFace.maximumLines, Math.floor(room / lineHeight)))
                    elide: Text.ElideRight
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "NotePopover"
                bind: ({
                    face: () => noteFace,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

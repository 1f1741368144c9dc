import QtQuick
import Pelorin.UI

// The clipboard widget's card: what was copied lately, as a stack of sheets when small, the
// newest entry when medium, and the two newest as buttons that copy them again when large; a
// click opens the whole list in the details.
Item {
    id: root

    // The hub's clipboard history.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real entrySize: CardKit.typeSize(h, 9.5, 0.14)
    // Room for the eyebrow over the newest entries (else the entries alone, on one line), and for
    // a second line of text under it.
    readonly property bool roomy: CardKit.fits(size, h, [eyebrowSize, CardKit.typeSize(h, 11.5, 0.18)])
    readonly property bool twoLines: CardKit.fits(size, h, [eyebrowSize, CardKit.typeSize(h, 10.5, 0.16),
                                                            CardKit.typeSize(h, 10.5, 0.16)])
    readonly property var items: model ? model.items : []
    readonly property string newest: items.length > 0 ? ClipboardFace.preview(items[0]) : ""
    readonly property color ink: reader.look.ink
    readonly property color dim: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    // The pointer rests on a copy-again button: the card's tooltip speaks of it.
    property bool againHovered: false

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "clipboard"
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "clipboard", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: root.againHovered ? "Copy again" : "Clipboard history"
        summary: root.items.length > 0 ? root.newest : "Nothing copied"

        // Small: a stack of up to three sheets under the symbol.
        Item {
            objectName: "clipboardSheets"
            visible: root.size === "small"
            enabled: false
            anchors.fill: parent

            Repeater {
                model: root.size === "small" ? Math.min(Math.max(root.items.length, 1), 3) : 0
                Rectangle {
                    required property int index
                    objectName: "sheet"
                    z: -index
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: -2 * index
                    anchors.verticalCenterOffset: 1.5 * index
                    width: root.h * 0.42
                    height: root.h * 0.52
                    radius: 4
                    rotation: -7 * index
                    antialiasing: true
                    color: reader.look.platter
                    border.width: 0.5
                    border.color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                }
            }
            SymbolIcon {
                anchors.centerIn: parent
                z: 1
                name: "doc.on.clipboard"
                size: root.h * 0.17 * 1.2
                color: reader.look.accent
            }
        }

        // Medium: the count and the newest entry.
        Item {
            visible: root.size === "medium"
            enabled: false
            anchors.fill: parent

            Eyebrow {
                objectName: "clipboardEyebrow"
                visible: root.roomy
                anchors.top: parent.top
                width: parent.width
                symbol: "doc.on.clipboard"
                text: ClipboardFace.eyebrow(root.items.length)
                color: reader.look.accent
                typeHeight: root.h
            }
            ClipPreview {
                objectName: "clipPreview"
                visible: root.items.length > 0
                anchors.bottom: root.roomy ? parent.bottom : undefined
                anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                width: parent.width
                text: root.newest
                look: reader.look
                h: root.h
                lines: root.twoLines ? 2 : 1
            }
            NothingCopied {
                visible: root.items.length === 0
            }
        }

        // Large: the two newest entries, each a button that copies it again.
        Item {
            visible: root.size === "large"
            anchors.fill: parent

            Eyebrow {
                visible: root.roomy
                anchors.top: parent.top
                width: parent.width
                symbol: "doc.on.clipboard"
                text: "Clipboard"
                color: reader.look.accent
                typeHeight: root.h
            }
            Row {
                id: again
                visible: root.items.length > 0
                anchors.bottom: parent.bottom
                width: parent.width
                height: root.roomy ? root.h * 0.46 : parent.height
                spacing: 5

                Repeater {
                    id: entries
                    model: root.size === "large" ? root.items.slice(0, 2) : []
                    Item {
                        id: entry
                        required property string modelData
                        required property int index
                        objectName: "copyAgain" + index
                        width: (again.width - again.spacing * (entries.count - 1)) / Math.max(entries.count, 1)
                        height: again.height

                        PressStyle {
                            anchors.fill: parent
                            pressed: press.pressed
                            Rectangle {
                                width: entry.width
                                height: entry.height
                                radius: 7
                                color: Qt.rgba(reader.look.platter.r, reader.look.platter.g,
                                               reader.look.platter.b, reader.look.platter.a * 0.7)
                                Text {
                                    objectName: "entryText"
                                    x: 6
                                    y: root.roomy ? 4 : 0
                                    width: parent.width - 12
                                    height: parent.height - 2 * y
                                    verticalAlignment: root.roomy ? Text.AlignTop : Text.AlignVCenter
                                    text: ClipboardFace.label(entry.modelData)
                                    textFormat: Text.PlainText
                                    color: root.ink
                                    font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                                    font.weight: Font.Medium
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    maximumLineCount: Math.max(1, Math.min(2, Math.floor(height / CardKit.lineHeight(font.pixelSize))))
                                }
                            }
                        }
                        // Takes the press before the card does: a click copies, it doesn't open
                        // the details too.
                        MouseArea {
                            id: press
                            anchors.fill: parent
                            hoverEnabled: true
                            // The copy reorders the entries, which makes this button anew.
                            onClicked: if (root.model) root.model.copy(entry.modelData)
                            onContainsMouseChanged: root.againHovered = containsMouse
                        }

                        Accessible.role: Accessible.Button
                        Accessible.name: ClipboardFace.preview(entry.modelData)
                        Accessible.description: "Copy again"
                        Accessible.onPressAction: if (root.model) root.model.copy(entry.modelData)
                    }
                }
            }
            NothingCopied {
                visible: root.items.length === 0
            }
        }

        details: Component {
            PopoverLoader {
                popover: "ClipboardPopover"
                bind: ({
                    model: () => root.model,
                    dark: () => root.context ? root.context.systemDark : false
                })
                on: ({ dismiss: () => { shell.showing = false } })
            }
        }
    }

    component NothingCopied: Text {
        objectName: "nothingCopied"
        anchors.bottom: root.roomy ? parent.bottom : undefined
        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
        width: parent.width
        text: "Nothing copied"
        textFormat: Text.PlainText
        color: root.dim
        font.pixelSize: CardKit.typeSize(root.h, 10.5, 0.16)
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: root.twoLines ? 2 : 1
    }
}

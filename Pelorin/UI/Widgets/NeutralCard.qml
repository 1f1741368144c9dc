import QtQuick
import Pelorin.UI

// The plain face a kind shows until its own card exists: its symbol and its name on the card,
// and its description in the details.
Item {
    id: root
    // How the card tests tell the kinds that still show this face.
    objectName: "neutralFace"

    // The hub's model of the kind, if it has one.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property string kind: item ? item.kind : ""
    readonly property real h: context ? context.cardHeight : 96

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: root.kind
        context: root.context
    }

    // The kind's name, symbol and description from the catalogue.
    QtObject {
        id: facts
        readonly property string title: CardKit.title(root.kind)
        readonly property string shortTitle: CardKit.shortTitle(root.kind)
        readonly property string symbol: CardKit.symbol(root.kind)
        readonly property string detail: CardKit.detail(root.kind)
    }

    CardShell {
        id: shell
        item: ({ kind: root.kind, size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: facts.title

        Item {
            anchors.fill: parent
            // The face only draws: kept out of the walk over enabled items on each pointer move.
            enabled: false

            SymbolIcon {
                objectName: "faceSymbol"
                visible: root.size === "small"
                anchors.centerIn: parent
                name: facts.symbol
                size: root.h * 0.34
                color: reader.look.accent
            }

            Column {
                visible: root.size !== "small"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: root.h * 0.06

                Eyebrow {
                    symbol: facts.symbol
                    text: facts.shortTitle
                    color: reader.look.accent
                    typeHeight: root.h
                    width: parent.width
                }

                Text {
                    objectName: "faceTitle"
                    width: parent.width
                    text: facts.title
                    textFormat: Text.PlainText
                    color: reader.look.ink
                    font.pixelSize: CardKit.typeSize(root.h, 11.5, 0.18)
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
            }
        }

        details: Component {
            Column {
                spacing: 8
                PopoverHeader {
                    width: parent.width
                    title: facts.title
                    symbol: facts.symbol
                    tint: root.context ? root.context.modeColor : "grey"
                    dark: root.context ? root.context.systemDark : false
                }
                Text {
                    width: parent.width
                    text: facts.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: root.context && root.context.systemDark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
                    font.pixelSize: 12
                }
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The daily-line card: today's word with its meaning, writing prompt or quotation with its
// author. A click opens the details, which choose the kind, copy the line or show another.
Item {
    id: root

    // The hub's daily line.
    property QtObject daily
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool small: size === "small"
    readonly property real lineSize: lineModel.lineSize(h, small)
    readonly property real detailSize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    // Room for the symbol or caption over the line (else the line alone), and for a second line
    // of it.
    readonly property bool roomy: CardKit.fits(size, h, [eyebrowSize + 1, lineSize], 2)
    readonly property int lines: CardKit.fits(size, h, [eyebrowSize + 1, lineSize, lineSize, lineSize], 2) ? 3
                               : CardKit.fits(size, h, roomy ? [eyebrowSize + 1, lineSize, lineSize] : [lineSize, lineSize], 2) ? 2 : 1
    readonly property color faded: Qt.rgba(reader.look.ink.r, reader.look.ink.g, reader.look.ink.b, 0.55)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "daily"
        context: root.context
    }

    DailyFace {
        id: lineModel
        daily: root.daily
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "daily", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: lineModel.joined

        Item {
            anchors.fill: parent
            enabled: false

            // Small: the kind's symbol over the line.
            Column {
                objectName: "smallFace"
                visible: root.small
                anchors.fill: parent
                spacing: 2

                SymbolIcon {
                    name: lineModel.symbol
                    size: root.eyebrowSize + 1
                    color: reader.look.accent
                }
                Text {
                    objectName: "smallLineText"
                    width: parent.width
                    height: parent.height - y
                    text: lineModel.text
                    textFormat: Text.PlainText
                    color: reader.look.ink
                    font.family: lineModel.serif ? "serif" : Qt.application.font.family
                    font.pixelSize: root.lineSize
                    font.weight: Font.DemiBold
                    // Words are never broken: the word of the day shrinks onto its one line,
                    // longer lines break between words; what still does not fit is elided.
                    wrapMode: lineModel.kind === "word" ? Text.NoWrap : Text.WordWrap
                    maximumLineCount: lineModel.kind === "word" ? 1 : root.lines
                    verticalAlignment: root.roomy ? Text.AlignTop : Text.AlignVCenter
                    fontSizeMode: Text.Fit
                    minimumPixelSize: CardKit.textSize(root.lineSize * (lineModel.kind === "word" ? 0.65 : 0.8))
                    elide: Text.ElideRight
                }
            }

            // Medium and large: the caption, then the line and its detail.
            Item {
                objectName: "wideFace"
                visible: !root.small
                anchors.fill: parent

                Eyebrow {
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: lineModel.symbol
                    text: lineModel.caption
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Column {
                    id: lineBlock
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 1
                    // A new line cross-fades in.
                    property string shown: lineModel.text
                    onShownChanged: fade.restart()
                    SequentialAnimation {
                        id: fade
                        NumberAnimation { target: lineBlock; property: "opacity"; to: 0.0; duration: 0 }
                        NumberAnimation { target: lineBlock; property: "opacity"; to: 1.0; duration: 350; easing.type: Easing.InOutQuad }
                    }

                    Text {
                        objectName: "lineText"
                        width: parent.width
                        text: lineModel.kind === "word" ? lineModel.text : lineModel.shownText
                        textFormat: Text.PlainText
                        color: reader.look.ink
                        font.family: lineModel.serif ? "serif" : Qt.application.font.family
                        font.pixelSize: root.lineSize
                        font.weight: lineModel.kind === "word" ? Font.DemiBold : Font.Medium
                        wrapMode: Text.Wrap
                        maximumLineCount: Math.min(2, root.lines)
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "lineDetail"
                        visible: lineModel.hasDetail
                                 && CardKit.fits(root.size, root.h, [root.eyebrowSize + 1, root.lineSize, root.detailSize], 3)
                                 && (lineModel.kind === "word" || root.size === "large")
                        width: parent.width
                        text: lineModel.kind === "quote" ? "\u2014 " + lineModel.detail : lineModel.detail
                        textFormat: Text.PlainText
                        color: root.faded
                        font.pixelSize: root.detailSize
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        maximumLineCount: lineModel.kind === "word" && root.size === "large" ? 2 : 1
                        elide: Text.ElideRight
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "DailyPopover"
                bind: ({
                    face: () => lineModel,
                    daily: () => root.daily,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

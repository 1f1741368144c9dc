import QtQuick
import Pelorin.UI

// The ticker card: the first quote's price and day's move (small and medium, with the day's
// line behind the medium one), or a row per quote for the first three (large). A click opens
// the details, which reload the quotes.
Item {
    id: root

    // The hub's `Ticker`.
    property QtObject model
    property var item
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real caption: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real margin: Math.round(h * 0.15)
    readonly property real smallPrice: CardKit.textSize(0.2 * h)
    readonly property real mediumPrice: CardKit.textSize(0.29 * h)
    // Room for the symbol and the move around the price (small) or the name over it (medium);
    // else the price alone. Large: as many quotes as there is room for.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [caption, smallPrice, caption])
                                                   : CardKit.fits(size, h, [caption, mediumPrice])
    readonly property int largeRows: CardKit.fits(size, h, [caption + 2, caption + 2, caption + 2], 6) ? 3
                                   : CardKit.fits(size, h, [caption + 2, caption + 2], 3) ? 2 : 1
    readonly property color ink: reader.look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property var quotes: tickerFace.quotes
    readonly property var first: quotes.length > 0 ? quotes[0] : null

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "ticker"
        context: root.context
    }

    TickerFace {
        id: tickerFace
        feed: root.model
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "ticker", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: tickerFace.help
        onOpened: tickerFace.refresh()

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                objectName: "tickerSetup"
                anchors.fill: parent
                visible: root.first === null
                kind: "ticker"
                action: tickerFace.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "tickerSmall"
                visible: root.first !== null && root.size === "small"
                anchors.centerIn: parent
                width: parent.width
                spacing: 0
                Text {
                    visible: root.roomy
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.first ? root.first.shortSymbol : ""
                    textFormat: Text.PlainText
                    color: root.dimInk
                    font.pixelSize: root.caption
                    font.bold: true
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.first ? root.first.compactPrice : ""
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.smallPrice
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(0.6 * 0.2 * root.h)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    visible: root.roomy
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.first ? root.first.change : ""
                    textFormat: Text.PlainText
                    color: tickerFace.cardColor(root.first ? root.first.rising : true)
                    font.pixelSize: root.caption
                    font.bold: true
                }
            }

            Item {
                objectName: "tickerMedium"
                visible: root.first !== null && root.size === "medium"
                anchors.fill: parent

                AreaChart {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: -root.margin
                    anchors.rightMargin: -root.margin
                    anchors.bottomMargin: -root.margin
                    height: 0.5 * root.h
                    opacity: 0.4
                    values: root.first ? root.first.points : []
                    color: tickerFace.cardColor(root.first ? root.first.rising : true)
                }
                Eyebrow {
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    text: root.first ? root.first.name : ""
                    color: reader.look.accent
                    typeHeight: root.h
                }
                Row {
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 5
                    Text {
                        id: mediumPrice
                        width: Math.min(implicitWidth, parent.width - mediumChange.implicitWidth - 5)
                        text: root.first ? root.first.price : ""
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.mediumPrice
                        font.weight: Font.DemiBold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: CardKit.textSize(0.6 * 0.29 * root.h)
                        maximumLineCount: 1
                    }
                    Text {
                        id: mediumChange
                        anchors.baseline: mediumPrice.baseline
                        text: root.first ? root.first.change : ""
                        textFormat: Text.PlainText
                        color: tickerFace.cardColor(root.first ? root.first.rising : true)
                        font.pixelSize: root.caption + 1
                        font.bold: true
                    }
                }
            }

            Column {
                objectName: "tickerLarge"
                visible: root.first !== null && root.size === "large"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 3
                Repeater {
                    model: root.size === "large" ? root.quotes.slice(0, root.largeRows) : []
                    Row {
                        required property var modelData
                        width: parent.width
                        height: Math.max(0.17 * root.h, symbolText.implicitHeight)
                        spacing: 6
                        Text {
                            id: symbolText
                            anchors.verticalCenter: parent.verticalCenter
                            width: 0.75 * root.h
                            text: modelData.shortSymbol
                            textFormat: Text.PlainText
                            color: root.dimInk
                            font.pixelSize: root.caption + 1
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        AreaChart {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, parent.width - (0.75 + 1.2 + 0.85) * root.h - 3 * 6)
                            height: 0.17 * root.h
                            opacity: 0.85
                            values: modelData.points
                            color: tickerFace.cardColor(modelData.rising)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 1.2 * root.h
                            horizontalAlignment: Text.AlignRight
                            text: modelData.price
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.caption + 2
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 0.85 * root.h
                            horizontalAlignment: Text.AlignRight
                            text: modelData.change
                            textFormat: Text.PlainText
                            color: tickerFace.cardColor(modelData.rising)
                            font.pixelSize: root.caption
                            font.bold: true
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "TickerPopover"
                bind: ({
                    face: () => tickerFace,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

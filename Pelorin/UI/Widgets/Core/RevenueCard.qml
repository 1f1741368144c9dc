import QtQuick
import Pelorin.UI

// The revenue card: today's takings from the connected payment services. Small: the headline in
// short form over "TODAY"; medium and large: the full amount with the sales count over the day's
// running total. A click opens the popover and asks the feed for a fetch.
Item {
    id: root

    property QtObject model
    property var item
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real secondarySize: CardKit.typeSize(h, 9.5, 0.14)
    readonly property color ink: reader.look.ink
    readonly property real padding: shell.shellModel.padding
    readonly property real smallAmountSize: CardKit.textSize(h * 0.29)
    readonly property real amountSize: CardKit.textSize(h * 0.36)
    // Room for "TODAY" under the amount (small) or the eyebrow over it (larger); else the amount
    // alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [smallAmountSize, eyebrowSize], -1)
                                                   : CardKit.fits(size, h, [eyebrowSize, amountSize], -2)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "revenue"
        context: root.context
    }

    RevenueCardModel {
        id: cardModel
        feed: root.model
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "revenue", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: cardModel.help
        tracksPress: true
        onOpened: cardModel.refresh(false)

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                objectName: "revenueSetup"
                anchors.fill: parent
                visible: cardModel.face === "setup"
                kind: "revenue"
                action: cardModel.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            // Small: the short headline over "TODAY".
            Column {
                objectName: "revenueSmall"
                anchors.centerIn: parent
                width: parent.width
                visible: cardModel.face === "data" && root.size === "small"
                spacing: -1

                Text {
                    objectName: "revenueSmallAmount"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cardModel.smallAmount
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.smallAmountSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(root.h * 0.29 * 0.5)
                    maximumLineCount: 1
                }
                Text {
                    objectName: "revenueToday"
                    visible: root.roomy
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "TODAY"
                    textFormat: Text.PlainText
                    color: reader.look.accent
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            // Medium and large: the eyebrow, then the amount and the sales count at the bottom,
            // over the running total reaching the card's edges.
            Item {
                objectName: "revenueWide"
                anchors.fill: parent
                visible: cardModel.face === "data" && root.size !== "small"

                AreaChart {
                    objectName: "revenueChart"
                    anchors.left: parent.left
                    anchors.leftMargin: -root.padding + root.h * (root.size === "large" ? 1.6 : 0.9)
                    anchors.right: parent.right
                    anchors.rightMargin: -root.padding
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -root.padding
                    height: root.h * 0.55
                    opacity: root.size === "large" ? 0.9 : 0.45
                    values: cardModel.chart
                    color: reader.look.accent
                }

                Eyebrow {
                    objectName: "revenueEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    anchors.left: parent.left
                    width: parent.width
                    symbol: "chart.line.uptrend.xyaxis"
                    text: cardModel.eyebrow
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Row {
                    anchors.left: parent.left
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.bottomMargin: -2
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 5

                    Text {
                        id: amountText
                        objectName: "revenueAmount"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: Math.min(implicitWidth, parent.width - salesText.implicitWidth - parent.spacing)
                        text: cardModel.amount
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: root.amountSize
                        font.weight: Font.DemiBold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: CardKit.textSize(root.h * 0.36 * 0.6)
                        maximumLineCount: 1
                    }
                    Text {
                        id: salesText
                        objectName: "revenueSales"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.baseline: amountText.baseline
                        text: cardModel.salesText
                        textFormat: Text.PlainText
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.55)
                        font.pixelSize: root.secondarySize
                        font.weight: Font.Medium
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "RevenuePopover"
                bind: ({
                    card: () => cardModel,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

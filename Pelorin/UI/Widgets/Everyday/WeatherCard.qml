import QtQuick
import Pelorin.UI

// The weather card: the temperature and sky of the chosen city; the day's high and low beside
// them when medium, the next five hours when large. A click opens the details and asks for a
// forecast when the last one is old.
Item {
    id: root

    // The hub's `WeatherFeed`.
    property QtObject model
    property var item
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real smallType: CardKit.typeSize(h, 8.5, 0.125)
    // Room for the symbol over the temperature (small), or the place over it and the symbol over
    // the high and low (larger), and the hours over the forecast (large); else the temperature,
    // the high and low, and each hour's symbol and temperature alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [0.29 * h], 0.28 * h)
                                                   : CardKit.fits(size, h, [smallType, 0.36 * h], -2)
                                                     && CardKit.fits(size, h, [smallType + 0.5], 0.3 * h + 2)
    readonly property bool hoursFit: CardKit.fits(size, h, [smallType, smallType + 1.5], 0.24 * h + 4)
    readonly property color ink: reader.look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "weather"
        context: root.context
    }

    WeatherFace {
        id: weatherFace
        feed: root.model
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "weather", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: weatherFace.help
        onOpened: weatherFace.refresh(false)

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                objectName: "weatherSetup"
                anchors.fill: parent
                visible: !weatherFace.hasReport
                kind: "weather"
                action: weatherFace.setupText
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "weatherSmall"
                visible: weatherFace.hasReport && root.size === "small"
                anchors.centerIn: parent
                spacing: 0
                WeatherIcon {
                    visible: root.roomy
                    anchors.horizontalCenter: parent.horizontalCenter
                    code: weatherFace.code
                    isDay: weatherFace.isDay
                    ink: root.ink
                    size: 0.28 * root.h
                }
                Temperature {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: weatherFace.temperature
                    pixelSize: CardKit.textSize(0.29 * root.h)
                }
            }

            Item {
                objectName: "weatherWide"
                visible: weatherFace.hasReport && root.size !== "small"
                anchors.fill: parent

                // The place and the temperature, sized first.
                Item {
                    id: left
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    // Sized first: as wide as the place and the temperature need, leaving the
                    // medium card's high and low their line.
                    width: Math.min(root.size === "large" ? 0.45 * parent.width
                                                          : parent.width - highLowText.implicitWidth - 10,
                                    Math.max(bigTemperature.implicitWidth,
                                             eyebrowMetrics.advanceWidth + 1.15 * eyebrow.textSize + 5))
                    TextMetrics {
                        id: eyebrowMetrics
                        text: weatherFace.title.toUpperCase()
                        font.pixelSize: eyebrow.textSize
                        font.bold: true
                        font.letterSpacing: 0.45
                    }
                    Eyebrow {
                        id: eyebrow
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "location.fill"
                        text: weatherFace.title
                        color: reader.look.accent
                        typeHeight: root.h
                    }
                    Temperature {
                        id: bigTemperature
                        objectName: "weatherTemperature"
                        anchors.left: parent.left
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.bottomMargin: -2
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        text: weatherFace.temperature
                        pixelSize: CardKit.textSize(0.36 * root.h)
                    }
                }

                // Medium: the symbol and the day's high and low, at the trailing edge.
                Column {
                    visible: root.size === "medium"
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: Math.max(0, parent.width - left.width - 10)
                    spacing: 2
                    WeatherIcon {
                        visible: root.roomy
                        anchors.right: parent.right
                        code: weatherFace.code
                        isDay: weatherFace.isDay
                        ink: root.ink
                        size: 0.3 * root.h
                    }
                    Text {
                        id: highLowText
                        objectName: "weatherHighLow"
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, parent.width)
                        horizontalAlignment: Text.AlignRight
                        text: weatherFace.highLow
                        textFormat: Text.PlainText
                        color: root.dimInk
                        font.pixelSize: root.smallType + 0.5
                        font.weight: Font.DemiBold
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }

                // Large: a hairline, then the next five hours in equal columns.
                Item {
                    visible: root.size === "large"
                    anchors.left: left.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom

                    Rectangle {
                        id: hairline
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.topMargin: 2
                        anchors.bottomMargin: 2
                        width: 1
                        radius: 0.5
                        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                    }
                    Row {
                        id: hourRow
                        objectName: "weatherHours"
                        readonly property var shown: root.size === "large" ? weatherFace.hours.slice(0, 5) : []
                        anchors.left: hairline.right
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        Repeater {
                            model: hourRow.shown
                            Column {
                                required property var modelData
                                width: hourRow.width / Math.max(1, hourRow.shown.length)
                                spacing: 2
                                Text {
                                    visible: root.hoursFit
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.shortHour
                                    textFormat: Text.PlainText
                                    color: root.dimInk
                                    font.pixelSize: root.smallType
                                    font.weight: Font.DemiBold
                                }
                                Item {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 0.24 * root.h
                                    height: 0.24 * root.h
                                    WeatherIcon {
                                        anchors.centerIn: parent
                                        code: modelData.code
                                        isDay: modelData.isDay
                                        ink: root.ink
                                        size: 0.19 * root.h
                                    }
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.temperature
                                    textFormat: Text.PlainText
                                    color: root.ink
                                    font.pixelSize: root.smallType + 1.5
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "WeatherPopover"
                bind: ({
                    face: () => weatherFace,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }

    // A temperature that rolls to a new value: the old figure slides up and out as the new
    // one comes in.
    component Temperature: Item {
        id: temperature
        property string text
        property real pixelSize: 20
        property string shown: text
        implicitWidth: figure.implicitWidth
        implicitHeight: figure.implicitHeight
        width: implicitWidth
        height: implicitHeight
        clip: true

        onTextChanged: {
            if (shown === text)
                return
            old.text = shown
            shown = text
            roll.restart()
        }

        Text {
            id: old
            textFormat: Text.PlainText
            color: root.ink
            font: figure.font
            opacity: 0
        }
        Text {
            id: figure
            text: temperature.shown
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: temperature.pixelSize
            font.weight: Font.DemiBold
        }
        ParallelAnimation {
            id: roll
            NumberAnimation { target: figure; property: "y"; from: temperature.height * 0.6; to: 0; duration: 280; easing.type: Easing.OutCubic }
            NumberAnimation { target: figure; property: "opacity"; from: 0; to: 1; duration: 280 }
            NumberAnimation { target: old; property: "y"; from: 0; to: -temperature.height * 0.6; duration: 280; easing.type: Easing.OutCubic }
            NumberAnimation { target: old; property: "opacity"; from: 1; to: 0; duration: 280 }
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The sky card: the next sunrise or sunset of the weather's city and the time left until it,
// the sun on its daily arc (large), the moon, over a backdrop that follows the time of day.
// Redrawn every minute and whenever the city changes.
Item {
    id: root

    // The hub's `WeatherFeed`: only its place is read.
    property QtObject model
    property var item
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real s: Math.min(h / 40, 1)
    readonly property var look: reader.onPicture
    readonly property color ink: look.ink
    readonly property color dimInk: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real captionSize: eyebrowSize + 1
    readonly property real nextSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real timeSize: CardKit.textSize(0.17 * h)
    // Room for the symbol over the time or the caption (small), or the place over the next sun
    // time and the time left (larger); else the time (or the caption) alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [timeSize], 0.24 * h + 2)
                                                   : CardKit.fits(size, h, [eyebrowSize, nextSize, CardKit.typeSize(h, 9.5, 0.14)])
    readonly property bool moonFits: CardKit.fits(size, h, [captionSize], 0.26 * h + 3)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "sky"
        context: root.context
    }

    SkyFace {
        id: skyFace
        feed: root.model
    }

    // The minute everything is told at, moved on while the card shows.
    Timer {
        interval: 60000 - (Date.now() % 60000) + 50
        running: root.visible
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            skyFace.now = new Date()
            interval = 60000 - (Date.now() % 60000) + 50
        }
    }

    CardShell {
        id: shell
        item: ({ kind: "sky", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: root.look
        help: skyFace.help
        backdrop: Component {
            Rectangle {
                objectName: "skyBackdrop"
                // The tile's own corners.
                radius: shell.shellModel ? shell.shellModel.radius : 0
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: skyFace.backdropTop
                        Behavior on color { ColorAnimation { duration: 1500; easing.type: Easing.InOutQuad } }
                    }
                    GradientStop {
                        position: 1
                        color: skyFace.backdropBottom
                        Behavior on color { ColorAnimation { duration: 1500; easing.type: Easing.InOutQuad } }
                    }
                }
            }
        }

        Item {
            anchors.fill: parent
            enabled: false

            // No sun: the moon, and why; on a small card too narrow for the words of why, the
            // moon alone (the tooltip tells why).
            Column {
                id: moonOnly
                objectName: "skyMoonOnly"
                visible: !skyFace.hasSun
                anchors.centerIn: parent
                width: parent.width
                spacing: 3

                readonly property bool captionShown: root.size !== "small"
                    || skyFace.caption.split(/\s+/).every(word => captionMetrics.advanceWidth(word) <= width)

                FontMetrics {
                    id: captionMetrics
                    font.pixelSize: root.captionSize
                    font.weight: Font.DemiBold
                }
                SymbolIcon {
                    visible: root.moonFits || !moonOnly.captionShown
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: skyFace.moonSymbol
                    size: (moonOnly.captionShown ? 0.26 : 0.5) * root.h
                    color: "white"
                }
                Text {
                    objectName: "skyCaption"
                    visible: moonOnly.captionShown
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: skyFace.caption
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.captionSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    maximumLineCount: CardKit.fits(root.size, root.h, [root.captionSize, root.captionSize], 0.26 * root.h + 3)
                                      ? 2 : 1
                }
            }

            Column {
                objectName: "skySmall"
                visible: skyFace.hasSun && root.size === "small"
                anchors.centerIn: parent
                width: parent.width
                spacing: 2
                SymbolIcon {
                    visible: root.roomy
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: skyFace.nextSymbol
                    size: 0.24 * root.h
                    color: "#ffc21f"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: skyFace.nextTime
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.timeSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: CardKit.textSize(0.7 * 0.17 * root.h)
                    maximumLineCount: 1
                }
            }

            Item {
                objectName: "skyWide"
                visible: skyFace.hasSun && root.size !== "small"
                anchors.fill: parent

                Item {
                    id: left
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: arc.visible ? arc.left : moon.left
                    anchors.rightMargin: 10
                    Eyebrow {
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        symbol: "location.fill"
                        text: skyFace.placeName
                        color: root.look.accent
                        typeHeight: root.h
                    }
                    Column {
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        Text {
                            objectName: "skyNext"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: skyFace.nextTitle + " " + skyFace.nextTime
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.nextSize
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            visible: root.roomy
                            width: parent.width
                            text: skyFace.nextIn
                            textFormat: Text.PlainText
                            color: root.dimInk
                            font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }

                SunArc {
                    id: arc
                    visible: root.size === "large"
                    anchors.right: moon.left
                    anchors.rightMargin: 10
                    anchors.bottom: parent.bottom
                    width: 1.3 * root.h
                    height: 0.6 * root.h
                }

                Column {
                    id: moon
                    anchors.right: parent.right
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: 1
                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: skyFace.moonSymbol
                        size: 0.26 * root.h
                        color: "white"
                    }
                    Text {
                        visible: root.size === "large" && root.roomy
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: skyFace.moonPercent
                        textFormat: Text.PlainText
                        color: root.dimInk
                        font.pixelSize: root.eyebrowSize
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "SkyPopover"
                bind: ({
                    face: () => skyFace,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }

    // The day's arc: a dashed half circle over the horizon, with the sun on it while it is up.
    component SunArc: Item {
        id: arcItem
        readonly property real radius: Math.max(0, Math.min(height, width / 2) - 4)
        readonly property real theta: (1 - skyFace.arcProgress) * Math.PI

        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: Qt.rgba(1, 1, 1, 0.35)
                strokeWidth: 1.2
                strokeStyle: ShapePath.DashLine
                dashPattern: [2 / 1.2, 3 / 1.2]
                capStyle: ShapePath.FlatCap
                fillColor: "transparent"
                PathAngleArc {
                    centerX: arcItem.width / 2
                    centerY: arcItem.height - 1
                    radiusX: arcItem.radius
                    radiusY: arcItem.radius
                    startAngle: 180
                    sweepAngle: 180
                }
            }
        }
        Rectangle {
            x: 0
            y: arcItem.height - 1 - height / 2
            width: arcItem.width
            height: 0.8
            color: Qt.rgba(1, 1, 1, 0.3)
        }
        Rectangle {
            objectName: "skySun"
            visible: skyFace.sunUp
            width: 9
            height: 9
            radius: 4.5
            x: arcItem.width / 2 + arcItem.radius * Math.cos(arcItem.theta) - width / 2
            y: arcItem.height - 1 - arcItem.radius * Math.sin(arcItem.theta) - height / 2
            color: Qt.rgba(1.0, 0.85, 0.35, 1)
            // The glow.
            Rectangle {
                anchors.centerIn: parent
                z: -1
                width: parent.width + 8
                height: parent.height + 8
                radius: width / 2
                color: Qt.rgba(1.0, 0.58, 0.0, 0.35)
            }
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The batteries widget's face: the emptiest battery as a ring when small, one device with its
// name and level, or a column of rings per device when medium (three) or large (five). A click
// opens the details and asks for a fresh reading.
Item {
    id: root

    // The hub's `DeviceBatteries`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property var devices: model ? model.devices : []
    readonly property bool available: model ? model.isAvailable : true
    readonly property color dim: Qt.rgba(reader.look.ink.r, reader.look.ink.g, reader.look.ink.b, 0.55)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real titleSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real percentSize: CardKit.textSize(0.36 * h)
    // Room for the eyebrow over the level or the words (else the level or the title alone), and
    // for the levels under the rings of several devices (else the rings alone).
    readonly property bool roomy: CardKit.fits(size, h, [eyebrowSize, percentSize], -2)
                                  && CardKit.fits(size, h, [eyebrowSize, titleSize, CardKit.typeSize(h, 9.5, 0.14)])
    readonly property bool levelsFit: CardKit.fits(size, h, [eyebrowSize], 0.46 * h + 2)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "batteries"
        context: root.context
    }

    // A device's column is named by the device while the pointer is over it.
    HoverHandler { id: pointer }
    readonly property string deviceUnderPointer: {
        if (!pointer.hovered || !deviceColumns.visible)
            return ""
        const at = deviceColumns.mapFromItem(root, pointer.point.position)
        const column = deviceColumns.childAt(at.x, at.y)
        return column && column.modelData ? column.modelData.name : ""
    }

    CardShell {
        id: shell
        item: ({ kind: "batteries", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: BatteriesFace.help(root.devices)
        partHelp: root.deviceUnderPointer
        onOpened: if (root.model) root.model.read()

        Item {
            anchors.fill: parent
            // The face only draws.
            enabled: false

            SetupFace {
                objectName: "batteriesSetup"
                visible: root.size === "small" && root.devices.length === 0
                anchors.fill: parent
                kind: "batteries"
                action: root.available ? "None" : "No UPower"
                size: "small"
                typeHeight: root.h
                look: reader.look
            }

            // Nothing to show on a larger card.
            Item {
                visible: root.size !== "small" && root.devices.length === 0
                anchors.fill: parent
                Eyebrow {
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "battery.75percent"
                    text: "Batteries"
                    color: reader.look.accent
                    typeHeight: root.h
                }
                Column {
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    Text {
                        objectName: "emptyTitle"
                        width: parent.width
                        text: root.available ? "Nothing to show" : "Can’t read batteries"
                        textFormat: Text.PlainText
                        color: reader.look.ink
                        font.pixelSize: root.titleSize
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: root.roomy
                        width: parent.width
                        text: root.available ? "Connect AirPods or a mouse" : "UPower isn’t running"
                        textFormat: Text.PlainText
                        color: root.dim
                        font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                }
            }

            Loader {
                objectName: "smallGauge"
                active: root.size === "small" && root.devices.length > 0
                anchors.centerIn: parent
                sourceComponent: Gauge {
                    device: root.devices[Math.max(0, BatteriesFace.lowest(root.devices))]
                    side: 0.66 * root.h
                    percentInside: true
                }
            }

            // One device: its ring, its name and its level.
            Row {
                visible: root.size !== "small" && root.devices.length === 1
                anchors.fill: parent
                spacing: 10
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    active: parent.visible
                    sourceComponent: Gauge {
                        device: root.devices[0]
                        side: 0.62 * root.h
                    }
                }
                Item {
                    width: Math.max(0, parent.width - x)
                    height: parent.height
                    Eyebrow {
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        text: root.devices.length === 1 ? root.devices[0].name : ""
                        color: reader.look.accent
                        typeHeight: root.h
                    }
                    Row {
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.bottomMargin: -2
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        spacing: 4
                        Text {
                            objectName: "singlePercent"
                            text: root.devices.length === 1 ? root.devices[0].percent + "%" : ""
                            textFormat: Text.PlainText
                            color: reader.look.ink
                            font.pixelSize: root.percentSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            visible: root.devices.length === 1 && root.devices[0].isCharging
                            anchors.baseline: parent.children[0].baseline
                            text: "charging"
                            textFormat: Text.PlainText
                            color: root.dim
                            font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                            font.weight: Font.Medium
                        }
                    }
                }
            }

            // Several devices: a column each, the first three (medium) or five (large).
            Row {
                id: deviceColumns
                visible: root.size !== "small" && root.devices.length > 1
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0.14 * root.h
                Repeater {
                    model: root.size !== "small" && root.devices.length > 1
                           ? root.devices.slice(0, root.size === "large" ? 5 : 3) : []
                    Column {
                        required property var modelData
                        spacing: 2
                        Gauge {
                            anchors.horizontalCenter: parent.horizontalCenter
                            device: modelData
                            side: 0.46 * root.h
                        }
                        Text {
                            visible: root.levelsFit
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.percent + "%"
                            textFormat: Text.PlainText
                            color: reader.look.ink
                            font.pixelSize: root.eyebrowSize + 0.5
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "BatteriesPopover"
                bind: ({
                    model: () => root.model,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }

    // One device's ring, with its symbol (and its number, when inside) and a bolt while it
    // charges.
    component Gauge: Item {
        id: gauge
        property var device
        property real side: 40
        property bool percentInside: false
        readonly property int percent: device ? device.percent : 0
        readonly property bool charging: device ? device.isCharging : false
        readonly property color color: BatteriesFace.deviceColor(percent, charging)
        width: side
        height: side

        // The ring: a faint full circle and, from the top clockwise, the level (a dot at least).
        Shape {
            id: ring
            anchors.fill: parent
            readonly property real lineWidth: 0.09 * gauge.side
            readonly property real radius: (gauge.side - lineWidth) / 2
            ShapePath {
                strokeColor: Qt.rgba(reader.look.ink.r, reader.look.ink.g, reader.look.ink.b, 0.12)
                strokeWidth: ring.lineWidth
                fillColor: "transparent"
                PathAngleArc {
                    centerX: gauge.side / 2; centerY: gauge.side / 2
                    radiusX: ring.radius; radiusY: ring.radius
                    startAngle: -90; sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: gauge.color
                strokeWidth: ring.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: gauge.side / 2; centerY: gauge.side / 2
                    radiusX: ring.radius; radiusY: ring.radius
                    startAngle: -90; sweepAngle: 360 * CardKit.ringTrim(gauge.percent / 100)
                }
            }
        }

        Column {
            id: inner
            anchors.centerIn: parent
            spacing: -1
            SymbolIcon {
                // Over the number where the ring has room for both.
                visible: !gauge.percentInside || gauge.side >= 36
                anchors.horizontalCenter: parent.horizontalCenter
                name: gauge.device ? gauge.device.symbol : ""
                size: (gauge.percentInside ? 0.2 : 0.36) * gauge.side * 1.2
                color: gauge.percentInside ? root.dim : reader.look.ink
            }
            Text {
                visible: gauge.percentInside
                anchors.horizontalCenter: parent.horizontalCenter
                text: String(gauge.percent)
                textFormat: Text.PlainText
                color: reader.look.ink
                font.pixelSize: CardKit.textSize(0.3 * gauge.side)
                font.weight: Font.DemiBold
            }
        }

        SymbolIcon {
            visible: gauge.charging
            x: gauge.side - width / 2 + 0.08 * gauge.side
            y: -height / 2 - 0.06 * gauge.side
            name: "bolt.fill"
            size: 0.2 * gauge.side * 1.2
            color: gauge.percent <= 20 ? BatteriesFace.deviceColor(gauge.percent, true)
                                       : BatteriesFace.deviceColor(50, true)
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The system widget's face: the machine's battery over a liquid fill when small (or a CPU gauge
// on a machine without a battery), gauges of battery, CPU and memory when medium, and the CPU's
// last 90 seconds beside them when large. A click opens the details.
Item {
    id: root

    // The hub's `SystemStats`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property var battery: model ? model.battery : undefined
    readonly property bool hasBattery: battery !== undefined && battery !== null
    readonly property color batteryColor: hasBattery
        ? SystemFace.batteryColor(battery.percent, battery.isCharging, battery.onPower) : "transparent"
    readonly property string batterySymbol: hasBattery ? SystemFace.batterySymbol(battery.isCharging) : ""
    readonly property var cpu: model ? model.cpu : undefined
    readonly property var memory: model ? model.memory : undefined

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "system"
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "system", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: "Battery, CPU and memory"

        // The charge as liquid up to its level, across the whole tile.
        backdrop: root.size === "small" && root.hasBattery ? liquidBackdrop : null

        Item {
            id: face
            anchors.fill: parent
            // The face only draws.
            enabled: false

            Column {
                objectName: "smallBattery"
                visible: root.size === "small" && root.hasBattery
                anchors.centerIn: parent
                spacing: -2

                Text {
                    objectName: "batteryPercent"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.hasBattery ? String(root.battery.percent) : ""
                    textFormat: Text.PlainText
                    color: reader.look.ink
                    font.pixelSize: CardKit.textSize(root.h * 0.29)
                    font.weight: Font.DemiBold
                }
                SymbolIcon {
                    // Under the figure where the card has room for it.
                    visible: CardKit.fits(root.size, root.h, [root.h * 0.29, CardKit.typeSize(root.h, 8.5, 0.125) * 1.15], -2)
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: root.batterySymbol
                    size: CardKit.typeSize(root.h, 8.5, 0.125) * 1.15
                    color: root.batteryColor
                }
            }

            Vial {
                objectName: "smallCpu"
                visible: root.size === "small" && !root.hasBattery
                anchors.centerIn: parent
                height: parent.height
                room: parent.width
                level: SystemFace.level(root.cpu)
                color: reader.look.accent
                symbol: "cpu"
                value: SystemFace.gaugeText(root.cpu)
                look: reader.look
                typeHeight: root.h
            }

            Row {
                visible: root.size !== "small"
                anchors.fill: parent
                spacing: 12

                Vial {
                    objectName: "batteryVial"
                    visible: root.hasBattery
                    height: parent.height
                    level: root.hasBattery ? root.battery.percent / 100 : 0
                    color: root.batteryColor
                    symbol: root.batterySymbol
                    value: root.hasBattery ? String(root.battery.percent) : ""
                    look: reader.look
                    typeHeight: root.h
                }
                Vial {
                    objectName: "cpuVial"
                    height: parent.height
                    level: SystemFace.level(root.cpu)
                    color: reader.look.accent
                    symbol: "cpu"
                    value: SystemFace.gaugeText(root.cpu)
                    look: reader.look
                    typeHeight: root.h
                }
                Vial {
                    objectName: "memoryVial"
                    height: parent.height
                    level: SystemFace.level(root.memory)
                    color: SystemFace.memoryColor()
                    symbol: "memorychip"
                    value: SystemFace.gaugeText(root.memory)
                    look: reader.look
                    typeHeight: root.h
                }

                Column {
                    id: graph
                    visible: root.size === "large"
                    width: Math.max(0, parent.width - x)
                    height: parent.height
                    spacing: 0

                    Eyebrow {
                        width: parent.width
                        symbol: "waveform.path.ecg"
                        text: "CPU · last 90 s"
                        color: reader.look.accent
                        typeHeight: root.h
                    }
                    AreaChart {
                        objectName: "cpuChart"
                        width: parent.width
                        height: Math.max(0, parent.height - y)
                        values: root.model ? root.model.cpuHistory : []
                        color: reader.look.accent
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "SystemPopover"
                bind: ({
                    model: () => root.model,
                    context: () => root.context
                })
            }
        }
    }

    Component {
        id: liquidBackdrop
        Shape {
            objectName: "batteryLiquid"
            opacity: 0.25
            ShapePath {
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: root.h
                    GradientStop { position: 0; color: CardKit.mix(root.batteryColor, "white", 0.25) }
                    GradientStop { position: 1; color: root.batteryColor }
                }
                PathSvg {
                    path: SystemFace.cardLiquid(shell.width, shell.height,
                                                root.hasBattery ? root.battery.percent / 100 : 0,
                                                shell.shellModel.radius)
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// The system widget's details: battery, CPU, memory and disk as a small table, and a button that
// opens the desktop's system monitor.
Column {
    id: root

    property QtObject model
    property WidgetContext context

    readonly property bool dark: context ? context.systemDark : false
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property var battery: model ? model.battery : undefined
    readonly property bool hasBattery: battery !== undefined && battery !== null
    property bool monitorMissing: false

    width: parent ? parent.width : 262
    spacing: 10

    PopoverHeader {
        width: parent.width
        title: "System"
        symbol: "gauge.with.dots.needle.33percent"
        tint: Qt.rgba(0.19, 0.69, 0.78, 1)
        dark: root.dark
    }

    GridLayout {
        columns: 2
        columnSpacing: 16
        rowSpacing: 6

        Text {
            visible: root.hasBattery
            text: "Battery"
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 13
        }
        Text {
            objectName: "batteryLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: root.hasBattery
            text: root.hasBattery ? SystemFace.batteryLine(root.battery.percent, root.battery.isCharging,
                                                           root.battery.onPower) : ""
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: 13
        }
        Text {
            text: "CPU"
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 13
        }
        Text {
            objectName: "cpuLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: SystemFace.loadLine(root.model ? root.model.cpu : undefined)
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: 13
        }
        Text {
            text: "Memory"
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 13
        }
        Text {
            objectName: "memoryLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: SystemFace.usedLine(root.model ? root.model.memory : undefined)
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: 13
        }
        Text {
            text: "Disk"
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 13
        }
        Text {
            objectName: "diskLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: SystemFace.usedLine(root.model ? root.model.disk : undefined)
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: 13
        }
    }

    PillButton {
        objectName: "openMonitor"
        title: "Open System Monitor"
        tint: Qt.rgba(0.19, 0.69, 0.78, 1)
        onClicked: root.monitorMissing = !!root.context && !root.context.openApp("com.apple.ActivityMonitor")
    }

    // Said after a click that found no system monitor to open.
    Text {
        objectName: "monitorMissing"
        visible: root.monitorMissing
        width: parent.width
        text: SystemFace.noMonitorText()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.secondary
        font.pixelSize: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

import QtQuick
import Pelorin.UI

// The batteries widget's details: every device with its level as a bar, and whether it charges.
Column {
    id: root

    property QtObject model
    property bool dark: false

    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property var devices: model ? model.devices : []
    readonly property bool available: model ? model.isAvailable : true

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: "Batteries"
        symbol: "battery.75percent"
        tint: BatteriesFace.tint()
        dark: root.dark
    }

    Text {
        objectName: "noBatteries"
        visible: root.devices.length === 0
        width: parent.width
        text: root.available ? "No batteries connected"
                             : "Pelorin reads batteries from UPower, the power service, which isn’t running on this computer."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.secondary
        font.pixelSize: 13
    }

    Repeater {
        model: root.devices
        Row {
            required property var modelData
            width: root.width
            spacing: 10

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                name: modelData.symbol
                size: 20
                color: root.ink
            }
            Column {
                width: parent.width - 36
                spacing: 4
                Item {
                    width: parent.width
                    height: nameText.implicitHeight
                    Text {
                        id: nameText
                        width: parent.width - statusText.implicitWidth - 8
                        text: modelData.name
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: statusText
                        anchors.right: parent.right
                        text: BatteriesFace.status(modelData.percent, modelData.isCharging)
                        textFormat: Text.PlainText
                        color: root.secondary
                        font.pixelSize: 13
                    }
                }
                TintedBar {
                    width: parent.width
                    fraction: modelData.percent / 100
                    color: BatteriesFace.deviceColor(modelData.percent, modelData.isCharging)
                    trackColor: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
                }
                // The level of each of the device's batteries, where it has several.
                Text {
                    objectName: "partsLine"
                    visible: text.length > 0
                    width: parent.width
                    text: BatteriesFace.partsLine(modelData.parts || [])
                    textFormat: Text.PlainText
                    color: root.secondary
                    font.pixelSize: 11
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}

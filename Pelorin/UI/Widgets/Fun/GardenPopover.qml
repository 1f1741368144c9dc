import QtQuick
import Pelorin.UI

// The focus garden's details: the plant larger, today's focus time, the way to the next stage,
// and every stage with the ones reached ticked.
Column {
    id: root

    property GardenFace garden
    property color flower: "pink"
    property bool dark: false

    readonly property color green: dark ? Qt.rgba(0.19, 0.82, 0.35, 1) : Qt.rgba(0.20, 0.78, 0.35, 1)
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: "Focus Garden"
        symbol: "leaf.fill"
        tint: root.green
        dark: root.dark
    }

    Row {
        spacing: 14
        width: parent.width

        Plant {
            objectName: "popoverPlant"
            width: 72
            height: 92
            stage: root.garden ? root.garden.stage : 0
            progress: root.garden ? root.garden.toNext : 0
            flower: root.flower
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 72 - 14
            spacing: 3

            Text {
                objectName: "popoverStage"
                text: root.garden ? root.garden.stageName : ""
                textFormat: Text.PlainText
                color: root.ink
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "focusToday"
                width: parent.width
                text: root.garden ? root.garden.focusToday : ""
                textFormat: Text.PlainText
                color: root.secondary
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            TintedBar {
                visible: root.garden ? !root.garden.fullyGrown : false
                width: parent.width
                fraction: root.garden ? root.garden.toNext : 0
                color: root.green
                trackColor: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.08)
            }
        }
    }

    Column {
        width: parent.width
        spacing: 4

        Repeater {
            model: root.garden ? root.garden.rows : []
            Item {
                required property var modelData
                objectName: "stageRow"
                width: parent.width
                height: Math.max(name.implicitHeight, 16)

                SymbolIcon {
                    id: tick
                    objectName: modelData.reached ? "reached" : "ahead"
                    anchors.verticalCenter: parent.verticalCenter
                    name: modelData.reached ? "checkmark.circle.fill" : "circle"
                    size: 15
                    color: modelData.reached ? root.green : root.secondary
                }
                Text {
                    id: name
                    anchors.left: tick.right
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: 12
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.start
                    textFormat: Text.PlainText
                    color: root.secondary
                    font.pixelSize: 12
                }
            }
        }
    }
}

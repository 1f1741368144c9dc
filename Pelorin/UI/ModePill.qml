import QtQuick
import Pelorin.UI

// The mode pill: one item per mode, the current one highlighted, a waiting switch with its
// countdown; a click switches.
Rectangle {
    id: pillRoot
    objectName: "modePill"

    required property DockViewModel dock

    width: pill.implicitWidth + 6
    height: pill.implicitHeight + 6
    radius: Math.min(width, height) / 2
    color: Qt.rgba(0, 0, 0, 0.06)

    Grid {
        id: pill
        anchors.centerIn: parent
        rows: pillRoot.dock.vertical ? -1 : 1
        columns: pillRoot.dock.vertical ? 1 : -1
        spacing: 4

        Repeater {
            model: pillRoot.dock.modes

            Rectangle {
                id: item
                required property var modelData
                readonly property string text: pillRoot.dock.vertical
                    ? "" : (modelData.isPending ? pillRoot.dock.pendingLabel : modelData.label)
                readonly property bool hovered: mouse.containsMouse

                objectName: "mode:" + modelData.id
                height: 30
                width: pillRoot.dock.vertical ? 30 : label.implicitWidth + 2 * (item.text.length > 0 ? 11 : 8)
                radius: 15
                color: modelData.isCurrent || modelData.isPending || !hovered
                    ? modelData.background : Qt.rgba(0, 0, 0, 0.08)

                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 5

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: item.modelData.symbol
                        color: item.modelData.foreground
                        size: 15
                    }
                    Text {
                        objectName: "modeText"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: item.text
                        textFormat: Text.PlainText
                        color: item.modelData.foreground
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }

                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: pillRoot.dock.switchTo(item.modelData.id)
                }
            }
        }
    }
}


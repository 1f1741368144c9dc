import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The toggles widget's details: one labelled switch per row. A switch that can't work on this
// desktop is shown off and disabled, with the reason under its title.
Column {
    id: root

    property QtObject model
    property color tint: "grey"
    property bool dark: false

    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property var on: model ? model.on : []
    readonly property var unavailable: model ? model.unavailable : []

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: "Quick toggles"
        symbol: "switch.2"
        tint: root.tint
        dark: root.dark
    }

    Repeater {
        model: TogglesFace.switches()
        RowLayout {
            id: row
            required property string modelData
            readonly property bool isOn: root.on.indexOf(modelData) >= 0
            readonly property bool usable: root.unavailable.indexOf(modelData) < 0
            width: root.width
            spacing: 10

            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 20
                name: TogglesFace.symbol(row.modelData, row.isOn)
                size: 17
                color: row.isOn ? root.tint : root.secondary
            }
            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Text {
                    width: parent.width
                    text: TogglesFace.title(row.modelData)
                    textFormat: Text.PlainText
                    color: row.usable ? root.ink : root.secondary
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    objectName: "detail:" + row.modelData
                    width: parent.width
                    text: row.usable ? TogglesFace.detail(row.modelData)
                                     : (root.model ? root.model.unavailableReason(row.modelData) : "")
                    textFormat: Text.PlainText
                    color: root.secondary
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                }
            }
            Switch {
                id: control
                objectName: "switch:" + row.modelData
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 8
                enabled: row.usable
                checked: row.isOn
                padding: 0
                Accessible.name: TogglesFace.title(row.modelData)
                indicator: Rectangle {
                    implicitWidth: 32
                    implicitHeight: 18
                    x: control.leftPadding
                    y: (control.height - height) / 2
                    radius: height / 2
                    opacity: control.enabled ? 1 : 0.45
                    color: control.checked ? root.tint
                         : root.dark ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(0, 0, 0, 0.13)
                    Rectangle {
                        width: 14
                        height: 14
                        radius: 7
                        y: 2
                        x: control.checked ? parent.width - width - 2 : 2
                        color: "white"
                        border.width: 1
                        border.color: Qt.rgba(0, 0, 0, 0.08)
                        Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
                    }
                }
                onToggled: {
                    if (root.model)
                        root.model.toggle(row.modelData)
                    // The model had its say: show what it holds, not what was clicked.
                    checked = Qt.binding(function () { return row.isOn })
                }
            }
        }
    }
}

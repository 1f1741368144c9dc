import QtQuick
import QtQuick.Controls
import Pelorin.UI

// A row with a switch at its trailing end. The switch shows `isOn` and reports a flip with
// `toggled`; the owner writes the model, and the switch keeps showing `isOn` (so a refused
// change shows at once as the old value). `enabled` here stands for the switch alone: off, the
// switch is disabled and the whole row fades, but the badge still answers the pointer, so the
// row itself stays enabled.
SettingsRow {
    id: root

    property bool isOn: false
    // Shadows Item.enabled on purpose (see above).
    property bool enabled: true
    property color accent: SettingsAccent.color

    signal toggled(bool on)

    opacity: enabled ? 1 : 0.55

    Switch {
        id: control
        objectName: "toggleSwitch"
        enabled: root.enabled
        checked: root.isOn
        palette.highlight: root.accent
        Accessible.name: root.title
        padding: 0
        // Drawn here, the same in every style: a capsule in the accent when on, a grey well
        // when off, with a white knob that slides to the side it stands for.
        indicator: Rectangle {
            implicitWidth: 38
            implicitHeight: 22
            x: control.leftPadding
            y: (control.height - height) / 2
            radius: height / 2
            color: control.checked ? root.accent
                 : SettingsTheme.dark ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(0, 0, 0, 0.13)
            Behavior on color { ColorAnimation { duration: 120 } }

            Rectangle {
                width: 18
                height: 18
                radius: 9
                y: 2
                x: control.checked ? parent.width - width - 2 : 2
                color: "white"
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.08)
                Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
            }
        }
        onToggled: {
            root.toggled(checked)
            // The model had its say: show what it holds, not what was clicked.
            checked = Qt.binding(function () { return root.isOn })
        }
    }
}

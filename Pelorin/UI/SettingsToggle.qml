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
        onToggled: {
            root.toggled(checked)
            // The model had its say: show what it holds, not what was clicked.
            checked = Qt.binding(function () { return root.isOn })
        }
    }
}

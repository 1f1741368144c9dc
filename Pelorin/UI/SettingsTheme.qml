pragma Singleton
import QtQuick

// The colours of the settings window and the windows that share its controls. The light values;
// the dark ones stand beside them for when those windows follow a dark appearance.
QtObject {
    property bool dark: false

    readonly property color canvas: dark ? Qt.rgba(0.105, 0.105, 0.115, 1) : Qt.rgba(0.957, 0.957, 0.965, 1)
    readonly property color card: dark ? Qt.rgba(0.165, 0.165, 0.178, 1) : "white"
    readonly property color cardStroke: dark ? Qt.rgba(1, 1, 1, 0.075) : Qt.rgba(0, 0, 0, 0.055)
    readonly property color separator: dark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(0, 0, 0, 0.06)
    readonly property color well: dark ? Qt.rgba(1, 1, 1, 0.075) : Qt.rgba(0, 0, 0, 0.055)
    readonly property color knob: dark ? Qt.rgba(1, 1, 1, 0.2) : "white"
    readonly property color primaryText: dark ? "white" : Qt.rgba(0, 0, 0, 0.85)
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    // The accent of controls without a tint of their own.
    readonly property color accent: "#3d85f7"
}

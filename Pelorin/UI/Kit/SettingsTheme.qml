pragma Singleton
import QtQuick
import Pelorin.UI

// The colours of the settings window and the windows that share its controls, each with a light
// and a dark value; `dark` picks which (it follows Pelorin's theme, as the dock does).
QtObject {
    property bool dark: DesktopAppearance.dark

    readonly property color canvas: dark ? Qt.rgba(0.105, 0.105, 0.115, 1) : Qt.rgba(0.957, 0.957, 0.965, 1)
    readonly property color card: dark ? Qt.rgba(0.165, 0.165, 0.178, 1) : "white"
    readonly property color cardStroke: dark ? Qt.rgba(1, 1, 1, 0.075) : Qt.rgba(0, 0, 0, 0.055)
    readonly property color separator: dark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(0, 0, 0, 0.06)
    readonly property color well: dark ? Qt.rgba(1, 1, 1, 0.075) : Qt.rgba(0, 0, 0, 0.055)
    readonly property color knob: dark ? Qt.rgba(1, 1, 1, 0.2) : "white"

    readonly property color primaryText: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.85)
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.3)
    // The sidebar's ground: opaque, so that nothing shows through without a compositor.
    readonly property color sidebar: dark ? Qt.rgba(0.155, 0.155, 0.165, 1) : Qt.rgba(0.925, 0.925, 0.935, 1)
    // The desktop's grey and green, for the panes without a colour and for granted states.
    readonly property color grey: dark ? Qt.rgba(0.557, 0.557, 0.576, 1) : Qt.rgba(0.557, 0.557, 0.576, 1)
    readonly property color green: dark ? Qt.rgba(0.19, 0.82, 0.35, 1) : Qt.rgba(0.2, 0.7, 0.33, 1)
    // The ground of text fields and pickers, and of their menus.
    readonly property color field: dark ? Qt.rgba(0.215, 0.215, 0.23, 1) : "white"
    readonly property color fieldStroke: dark ? Qt.rgba(0.33, 0.33, 0.35, 1) : Qt.rgba(0.78, 0.78, 0.8, 1)
    // The accent of the windows that share the controls but set no `SettingsAccent` (the mode
    // editor's drop line and buttons).
    readonly property color accent: "#3d85f7"
}

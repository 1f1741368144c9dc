pragma Singleton
import QtQuick

// Looks that every view shares, so that the same state looks the same everywhere.
QtObject {
    // The opacity of a disabled control, label and all, where the style's own dimming is too
    // faint to tell (switches) or the control is of our own drawing: still readable, and plainly
    // off.
    readonly property real disabledOpacity: 0.4
}

import QtQuick
import QtQuick.Dialogs

// The window of the folder chooser that Qt Quick draws itself. The dialog fills it once the
// picker has sized it; where the platform theme shows a chooser of its own, it stays hidden. The
// picker sets the heading, the accepting button's label and the dialog's folder for each chooser.
Window {
    id: root

    property string heading
    property string acceptLabel
    property bool dark: false

    title: heading
    color: palette.window

    // The standard controls in the desktop's light or dark style, in the settings window's colours.
    palette.window: dark ? Qt.rgba(0.165, 0.165, 0.178, 1) : "white"
    palette.windowText: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.85)
    palette.base: dark ? Qt.rgba(0.215, 0.215, 0.23, 1) : "white"
    palette.alternateBase: dark ? Qt.rgba(0.105, 0.105, 0.115, 1) : Qt.rgba(0.957, 0.957, 0.965, 1)
    palette.text: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.85)
    palette.placeholderText: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.3)
    palette.button: dark ? Qt.rgba(0.215, 0.215, 0.23, 1) : "white"
    palette.buttonText: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.85)
    palette.light: dark ? Qt.rgba(0.155, 0.155, 0.165, 1) : Qt.rgba(0.957, 0.957, 0.965, 1)
    palette.midlight: dark ? Qt.rgba(0.215, 0.215, 0.23, 1) : Qt.rgba(0.925, 0.925, 0.935, 1)
    palette.mid: dark ? Qt.rgba(0.33, 0.33, 0.35, 1) : Qt.rgba(0.78, 0.78, 0.8, 1)
    palette.dark: dark ? Qt.rgba(0.33, 0.33, 0.35, 1) : Qt.rgba(0.78, 0.78, 0.8, 1)
    palette.shadow: dark ? "black" : Qt.rgba(0.33, 0.33, 0.35, 1)
    palette.highlight: "#3d85f7"
    // The dialog marks the current folder with a light tint of the highlight, not the highlight.
    palette.highlightedText: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.85)

    // Closing the window is a cancel.
    onClosing: dialog.reject()

    FolderDialog {
        id: dialog
        objectName: "folderDialog"
        title: root.heading
        acceptLabel: root.acceptLabel
    }
}

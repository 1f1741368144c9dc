import QtQuick
import QtQuick.Dialogs

// The colour dialog of the tint picker's well, without an opacity control: every colour chosen
// in it is reported with `picked`.
ColorDialog {
    id: root

    signal picked(color value)

    title: qsTr("Dock Tint")

    function show(current) {
        showing = false
        selectedColor = current
        showing = true
        open()
    }

    // Set once the dialog shows the current colour, so that showing it is no pick.
    property bool showing: false

    onSelectedColorChanged: if (showing) root.picked(selectedColor)
    onAccepted: root.picked(selectedColor)
    onRejected: showing = false
}

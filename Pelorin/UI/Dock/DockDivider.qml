import QtQuick

// The thin line between two sections of the bar, running across the dock: upright on a bottom
// dock, level on a side dock.
Rectangle {
    property real length
    property bool vertical
    property bool dark

    objectName: "divider"
    width: vertical ? length : 1
    height: vertical ? 1 : length
    color: dark ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.16)
}

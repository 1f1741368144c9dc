import QtQuick
import Pelorin.UI

// Where a row dragged in `list` would go: a line at the list's `dropLine` offset.
Rectangle {
    property Item list

    visible: list && list.dropLine >= 0
    x: 0
    y: list ? Math.max(0, list.dropLine * list.pitch - 1) : 0
    width: list ? list.width : 0
    height: 2
    radius: 1
    color: SettingsTheme.accent
}

import QtQuick
import Pelorin.UI

// What lies behind a piece of dock content: a rounded fill in the dock's colours.
Rectangle {
    required property DockViewModel dock
    // The corner radius; below 0, the appearance's own.
    property real cornerRadius: -1

    radius: cornerRadius >= 0 ? cornerRadius : 22
    color: dock.barColor
    border.color: Qt.rgba(1, 1, 1, 0.6)
    border.width: 1
}

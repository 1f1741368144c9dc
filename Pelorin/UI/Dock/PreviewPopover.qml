import QtQuick
import QtQuick.Window
import Pelorin.UI

// The popover with an app's window pictures, in a window of its own beside the dock (pictures
// of 440 px do not fit in the dock panel). Pointer entry and exit are reported to the button's
// model, which keeps the popover while the pointer is on the button or here.
Window {
    id: root

    property DockViewModel dock
    property AppButtonModel button
    property bool shown: false
    property bool vertical: false
    property bool dark: false
    readonly property int cornerRadius: 12

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    title: button ? qsTr("%1 windows").arg(button.displayName) : ""
    color: "transparent"
    width: strip.implicitWidth
    height: strip.implicitHeight
    visible: false

    // Sent just before the window shows, so that it can be placed first.
    signal aboutToShow()
    onShownChanged: {
        if (shown)
            aboutToShow()
        windowing.setShown(shown)
    }

    PopupWindowing {
        id: windowing
        place: root.dock
        window: root
        cornerRadius: root.cornerRadius
    }

    Rectangle {
        objectName: "previewPopover"
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.dark ? Qt.rgba(0.16, 0.16, 0.17, windowing.compositing ? 0.94 : 1)
                         : Qt.rgba(0.96, 0.96, 0.96, windowing.compositing ? 0.94 : 1)
        border.color: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.14)
        border.width: 1

        HoverHandler {
            onHoveredChanged: if (root.button) root.button.hoverPreviews(hovered)
        }
    }

    PreviewStrip {
        id: strip
        objectName: "previewStrip"
        anchors.fill: parent
        shown: root.button ? root.button.shown : null
        vertical: root.vertical
        dark: root.dark
        onPicked: previewID => root.button.pick(previewID)
    }
}

import QtQuick
import QtQuick.Window
import Pelorin.UI

// An app's name label in a window of its own above the dock, so that it is not cut off by the
// dock panel. It takes no clicks. With a compositor it rises into place and fades; without one it
// simply appears, since fades would show dark.
Window {
    id: root

    property DockViewModel dock
    property string text
    property bool shown: false
    property bool dark: false
    readonly property int rise: 4

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
           | Qt.WindowTransparentForInput
    title: text
    color: "transparent"
    width: label.implicitWidth
    height: label.implicitHeight + rise
    visible: false

    // Shown while wanted or still fading out.
    readonly property bool wanted: shown || label.opacity > 0
    // Sent just before the window shows, so that it can be placed first.
    signal aboutToShow()
    onWantedChanged: {
        if (wanted)
            aboutToShow()
        windowing.setShown(wanted)
    }

    PopupWindowing {
        id: windowing
        place: root.dock
        window: root
        cornerRadius: label.radius
        takesClicks: false
        shape: Qt.rect(0, 0, label.width, label.height)
    }

    NameLabel {
        id: label
        objectName: "nameLabel"
        width: implicitWidth
        height: implicitHeight
        name: root.text
        dark: root.dark
        y: root.shown ? 0 : root.rise
        opacity: root.shown ? 1 : 0
        scale: root.shown ? 1 : 0.92
        transformOrigin: Item.Bottom

        Behavior on y { enabled: windowing.compositing; DockSpring { response: 0.25; dampingFraction: 0.8 } }
        Behavior on opacity { enabled: windowing.compositing; DockSpring { response: 0.25; dampingFraction: 1 } }
        Behavior on scale { enabled: windowing.compositing; DockSpring { response: 0.25; dampingFraction: 0.8 } }
    }
}

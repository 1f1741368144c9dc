import QtQuick
import Pelorin.UI

// One app icon of the dock with its running dot; a click opens the app.
Item {
    id: app

    required property DockViewModel dock
    required property string bundleID
    // In the current mode (false: another running app).
    property bool inMode: true
    property string badge
    // The bundle ids of this button's section, in dock order.
    property var row: []
    property string shortcut
    // Stand-ins until the button reads them itself.
    property url icon
    property bool running: false

    objectName: "app:" + bundleID
    width: dock.iconSize
    height: dock.iconSize

    Image {
        anchors.fill: parent
        source: app.icon
        sourceSize: Qt.size(app.dock.iconSize * 2, app.dock.iconSize * 2)
        asynchronous: false
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    // The running dot, on the side facing the screen edge.
    Rectangle {
        objectName: "runningDot"
        visible: app.running
        width: 4
        height: 4
        radius: 2
        color: Qt.rgba(0, 0, 0, 0.6)
        x: app.dock.marginLeft > app.dock.marginRight ? parent.width + 2
            : app.dock.marginRight > app.dock.marginLeft ? -width - 2
            : (parent.width - width) / 2
        y: app.dock.vertical ? (parent.height - height) / 2 : parent.height + 2
    }

    AppButtonDropArea {
        anchors.fill: parent
        dock: app.dock
        bundleID: app.bundleID
        inMode: app.inMode
    }

    AppButtonMenu {
        id: menu
        dock: app.dock
        bundleID: app.bundleID
        inMode: app.inMode
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
        }
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                app.dock.open(app.bundleID)
        }
    }
}

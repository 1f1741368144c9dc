import QtQuick
import QtQuick.Window
import Pelorin.UI

// One app icon of the dock with its running dot and badge: dimmed outside the current mode,
// magnified by the hovered app, bouncing when a click starts the app. A click follows the click
// table of AppButtonModel; a right click opens the menu; dragging carries the app. Resting on it
// shows the name label and, for a running app, its window pictures, each in a window of its own
// beside the dock.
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
    // No longer read: the button finds the app's icon and running state itself.
    property url icon
    property bool running: false

    readonly property string position: dock.position
    readonly property real iconSize: dock.iconSize
    readonly property bool dark: dock.dark === true
    // One step toward the inside of the screen.
    readonly property point inward: position === "left" ? Qt.point(1, 0)
        : position === "right" ? Qt.point(-1, 0) : Qt.point(0, -1)

    // The launch bounce's offset along `inward`.
    property real hop: 0
    // The icon's scale as drawn, following the model's with a spring.
    property real shownScale: buttonModel.scale
    Behavior on shownScale { DockSpring { response: 0.28; dampingFraction: 0.72 } }
    // The drop nudge along `inward`.
    property real nudge: dropArea.dropTarget ? 6 : 0
    Behavior on nudge { DockSpring { response: 0.25; dampingFraction: 1 } }

    objectName: "app:" + bundleID
    width: stack.implicitWidth
    height: stack.implicitHeight

    AppButtonModel {
        id: buttonModel
        objectName: "appButtonModel"
        dock: app.dock
        bundleID: app.bundleID
        inMode: app.inMode
        badge: app.badge
        row: app.row
        shortcut: app.shortcut
        onLaunchesChanged: bounce.restart()
    }

    SequentialAnimation {
        id: bounce
        NumberAnimation { target: app; property: "hop"; from: 0; to: 0.36 * app.iconSize; duration: 200; easing.type: Easing.InOutCubic }
        NumberAnimation { target: app; property: "hop"; to: 0; duration: 220; easing.type: Easing.InOutCubic }
        NumberAnimation { target: app; property: "hop"; to: 0.2 * app.iconSize; duration: 160; easing.type: Easing.InOutCubic }
        NumberAnimation { target: app; property: "hop"; to: 0; duration: 180; easing.type: Easing.InOutCubic }
    }

    DockPressStyle {
        id: press
        anchors.fill: parent
        // The icon, dot and badge only draw; the button's own mouse area takes the input.
        // Qt Quick looks through every enabled item on each pointer move, so these stay out.
        enabled: false
        pressed: mouse.pressed && mouse.pressedButtons === Qt.LeftButton && mouse.containsPress

        transform: [
            Scale {
                origin.x: app.position === "left" ? 0 : app.position === "right" ? app.width : app.width / 2
                origin.y: app.position === "bottom" ? app.height : app.height / 2
                xScale: app.shownScale
                yScale: app.shownScale
            },
            Translate {
                x: app.inward.x * (app.hop + app.nudge)
                y: app.inward.y * (app.hop + app.nudge)
            }
        ]

        IconWithDot {
            id: stack
            showsDot: buttonModel.running
            position: app.position
            iconSize: app.iconSize
            foreground: app.dark ? "white" : "black"

            AppIconPicture {
                objectName: "iconPicture"
                width: app.iconSize
                height: app.iconSize
                visible: buttonModel.hasIcon
                icon: buttonModel.icon
                saturation: buttonModel.dimmed ? 0.4 : 1
                opacity: buttonModel.dimmed ? 0.45 : 1
                brightness: press.brightness
            }

            BadgeLabel {
                objectName: "badge"
                readonly property bool present: app.badge.length > 0
                text: app.badge
                iconSize: app.iconSize
                x: app.iconSize - width
                y: 0
                visible: opacity > 0
                opacity: present ? 1 : 0
                scale: present ? 1 : 0.00001
                Behavior on opacity { DockSpring { response: 0.3; dampingFraction: 1 } }
                Behavior on scale { DockSpring { response: 0.3; dampingFraction: 0.8 } }
            }
        }
    }

    // Reaches half way into the gaps beside the button, so that a drop between two icons lands
    // on the nearer one.
    AppButtonDropArea {
        id: dropArea
        objectName: "dropArea"
        readonly property real reach: app.dock.sectionStyle.itemSpacing / 2
        readonly property bool alongX: app.position === "bottom"
        anchors.fill: parent
        anchors.leftMargin: alongX ? -reach : 0
        anchors.rightMargin: alongX ? -reach : 0
        anchors.topMargin: alongX ? 0 : -reach
        anchors.bottomMargin: alongX ? 0 : -reach
        dock: app.dock
        bundleID: app.bundleID
        inMode: app.inMode
    }

    // The menu and the drag proxy take no input of their own: kept out of the walk over
    // enabled items on each pointer move, like the drawing above.
    AppButtonMenu {
        id: menu
        enabled: false
        dock: app.dock
        bundleID: app.bundleID
        inMode: app.inMode
    }

    // A drag of the button: it carries the app and shows its icon under the pointer.
    AppDrag {
        id: appDrag
        dock: app.dock
        bundleID: app.bundleID
        inMode: app.inMode
    }

    // What the mouse area moves once a press turns into a drag: the button itself stays.
    Item {
        id: dragProxy
        enabled: false
        width: app.width
        height: app.height
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        drag.target: dragProxy
        drag.threshold: 6
        // The drag runs to its end inside `start`.
        drag.onActiveChanged: if (drag.active) appDrag.start(app)
        onContainsMouseChanged: buttonModel.hover(containsMouse)
        onPressed: event => {
            if (event.button !== Qt.RightButton)
                return
            if ("windows" in menu)
                menu.windows = buttonModel.windows
            menu.popup()
        }
        onClicked: event => {
            if (event.button === Qt.LeftButton)
                buttonModel.click(event.modifiers)
        }
        onReleased: {
            dragProxy.x = 0
            dragProxy.y = 0
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: buttonModel.helpText
    Accessible.description: buttonModel.accessibleHint
    Accessible.onPressAction: buttonModel.click(0)
    // The scroll gesture's two actions: show all windows, hide.
    Accessible.onScrollUpAction: buttonModel.showAllWindows()
    Accessible.onScrollDownAction: buttonModel.hideApp()

    Component.onDestruction: buttonModel.disappear()

    // MARK: - Windows beside the dock

    // The screen rectangle of this button, read when a window beside it opens.
    function globalRect() {
        const origin = app.mapToGlobal(0, 0)
        return Qt.rect(origin.x, origin.y, app.width, app.height)
    }

    function clampX(x, width) {
        return Math.max(app.Screen.virtualX, Math.min(x, app.Screen.virtualX + app.Screen.width - width))
    }

    function clampY(y, height) {
        return Math.max(app.Screen.virtualY, Math.min(y, app.Screen.virtualY + app.Screen.height - height))
    }

    function placeName(window) {
        const r = globalRect()
        window.x = Math.round(clampX(r.x + (r.width - window.width) / 2, window.width))
        window.y = Math.round(r.y - 34 - app.iconSize * (buttonModel.scale - 1))
    }

    function placePreviews(window) {
        const r = globalRect()
        const grown = app.iconSize * (buttonModel.scale - 1) + 8
        if (app.position === "bottom") {
            window.x = Math.round(clampX(r.x + (r.width - window.width) / 2, window.width))
            window.y = Math.round(r.y - grown - window.height)
        } else {
            window.x = Math.round(app.position === "left" ? r.x + r.width + grown
                                                          : r.x - grown - window.width)
            window.y = Math.round(clampY(r.y + (r.height - window.height) / 2, window.height))
        }
    }

    // A tooltip with the help text, while no name label shows, beside the button toward the
    // inside of the screen.
    function placeTip(window) {
        const r = globalRect()
        const grown = app.iconSize * (buttonModel.scale - 1) + 8
        if (app.position === "bottom") {
            window.x = Math.round(clampX(r.x + (r.width - window.width) / 2, window.width))
            window.y = Math.round(r.y - grown - window.height)
        } else {
            window.x = Math.round(app.position === "left" ? r.x + r.width + grown
                                                          : r.x - grown - window.width)
            window.y = Math.round(r.y + (r.height - window.height) / 2)
        }
    }

    // Each window is made the first time it is wanted and kept from then on: most buttons never
    // show their tooltip or previews, and a dock full of unused windows costs memory.
    property NameLabelWindow nameWindow: null
    property NameLabelWindow tipWindow: null
    property PreviewPopover previews: null

    Connections {
        target: buttonModel
        function onHoveringChanged() {
            if (buttonModel.hovering && !app.nameWindow)
                app.nameWindow = app.makeWindow(nameComponent, () => buttonModel.nameVisible)
        }
        function onShowingPreviewsChanged() {
            if (buttonModel.showingPreviews && !app.previews)
                app.previews = app.makeWindow(previewsComponent, () => buttonModel.showingPreviews)
        }
    }

    // Makes a window hidden, then has it follow `shown`: it shows (and is placed) the way it
    // would had it been there all along.
    function makeWindow(component, shown) {
        const window = component.createObject(app, { shown: false })
        window.shown = Qt.binding(shown)
        return window
    }

    Component {
        id: nameComponent
        NameLabelWindow {
            id: label
            dock: app.dock
            text: buttonModel.nameText
            dark: app.dark
            onAboutToShow: app.placeName(label)
            onWidthChanged: if (shown) app.placeName(label)
        }
    }

    // The tooltip after 0.7 s at rest on the button; it goes with the pointer, a press or the
    // previews (not when its delay has run out).
    readonly property bool wantsTip: buttonModel.hovering && buttonModel.toolTip.length > 0
                                     && !buttonModel.showingPreviews && !mouse.pressed
    onWantsTipChanged: if (!wantsTip && tipWindow) tipWindow.shown = false
    Timer {
        id: tipDelay
        interval: 700
        running: app.wantsTip
        onTriggered: {
            if (!app.tipWindow)
                app.tipWindow = tipComponent.createObject(app)
            app.tipWindow.shown = true
        }
    }

    Component {
        id: tipComponent
        NameLabelWindow {
            id: tip
            objectName: "toolTip"
            dock: app.dock
            text: buttonModel.toolTip
            dark: app.dark
            onAboutToShow: app.placeTip(tip)
            onWidthChanged: if (shown) app.placeTip(tip)
        }
    }

    Component {
        id: previewsComponent
        PreviewPopover {
            id: popover
            dock: app.dock
            button: buttonModel
            dark: app.dark
            vertical: app.position !== "bottom"
            onAboutToShow: app.placePreviews(popover)
            onWidthChanged: if (shown) app.placePreviews(popover)
            onHeightChanged: if (shown) app.placePreviews(popover)
        }
    }
}

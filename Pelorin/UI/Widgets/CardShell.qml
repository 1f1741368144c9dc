import QtQuick
import QtQuick.Shapes
import QtQuick.Window
import Pelorin.UI

// The chrome every widget card shares: the tile of its size, its surface from the look, the
// hover lift and press shrink, the click (the card's own action, else its details), the details
// popover beside the card and the context menu (details, size, removal, gallery). Its item
// offers the click, the details and the menu to assistive tools and the menu to the keyboard.
CardShellItem {
    id: shell

    // The placed widget in stored names: { kind, size }.
    property var item
    property WidgetContext context
    property var look
    // What a click does; none: the click opens the details.
    property var primary: null
    property bool tracksPress: true
    // Drawn behind the face in place of the aura (a picture, a cover).
    property Component backdrop: null
    // The face, padded inside the tile.
    default property alias face: faceHolder.data
    // The content of the details popover.
    property Component details: null

    // The details popover is open.
    property bool showing: false
    readonly property bool hovering: hover.hovered && !preview
    readonly property bool pressed: tap.pressed && tracksPress && !preview
    readonly property bool preview: context ? context.isPreview : false
    readonly property string position: context ? context.position : "bottom"
    shellModel: model
    activeFocusOnTab: !preview
    onActivated: click()

    // Run every time the details open.
    signal opened()

    function openDetails() {
        model.openDetails()
    }

    function click() {
        // A click on the card while its details are open (or just closed by it) closes them.
        const closedAt = shell.detailsWindow ? shell.detailsWindow.dismissedAt : 0
        if (shell.showing || Date.now() - closedAt < 250) {
            shell.showing = false
            return
        }
        if (shell.primary)
            shell.primary()
        else
            shell.openDetails()
    }

    implicitWidth: model.width
    implicitHeight: model.height
    width: implicitWidth
    height: implicitHeight

    CardShellModel {
        id: model
        context: shell.context
        kind: shell.item ? shell.item.kind : "timer"
        size: shell.item ? shell.item.size : "medium"
        onDetailsRequested: {
            shell.showing = true
            shell.opened()
        }
    }

    Item {
        id: tile
        objectName: "cardTile"
        anchors.fill: parent
        // The scale the card springs toward.
        readonly property real lift: shell.preview ? 1 : shell.pressed ? 0.975 : shell.hovering ? 1.025 : 1
        scale: lift
        transformOrigin: shell.position === "left" ? Item.Left
                       : shell.position === "right" ? Item.Right : Item.Bottom

        Behavior on scale {
            DockSpring {
                response: shell.pressed ? 0.2 : 0.28
                dampingFraction: shell.pressed ? 0.6 : 0.7
                precision: 0.001
            }
        }

        // The drop shadow: a few soft layers under the tile, without a shader.
        Repeater {
            model: shell.look && shell.look.shadow > 0 ? 3 : 0
            Rectangle {
                required property int index
                readonly property real grow: (index + 1) * (shell.hovering ? 2 : 1.2)
                x: -grow
                y: -grow + (shell.hovering ? 3 : 2)
                width: tile.width + 2 * grow
                height: tile.height + 2 * grow
                radius: model.radius + grow
                color: "black"
                opacity: (shell.look ? shell.look.shadow : 0) * (shell.hovering ? 1.4 : 1) * 0.22
            }
        }

        // What the card shows, under the details button. While the card springs to another
        // scale it is drawn once into a picture that then only scales: each step of the motion
        // paints no gradient, path or text again. At rest it draws itself, sharp at any scale.
        Item {
            id: body
            objectName: "cardBody"
            anchors.fill: parent
            // Scrolled wholly out of the bar: drawn by nothing (a path outside every clip would
            // still be painted past the bar's end).
            visible: !shell.Sight.cut
            layer.enabled: tile.scale !== tile.lift
            layer.smooth: true

            Rectangle {
                id: surface
                objectName: "cardSurface"
                anchors.fill: parent
                radius: model.radius
                gradient: Gradient {
                    GradientStop { position: 0; color: shell.look ? shell.look.backgroundTop : "transparent" }
                    GradientStop { position: 1; color: shell.look ? shell.look.backgroundBottom : "transparent" }
                }
            }

            Loader {
                objectName: "backdrop"
                anchors.fill: parent
                active: shell.backdrop !== null
                sourceComponent: shell.backdrop
            }

            // The aura: the mode's colour from the top-trailing corner, the kind's accent from the
            // bottom-leading one, and on larger cards the kind's symbol as a watermark. Drawn as
            // paths, so a card keeps no picture of it.
            Shape {
                id: aura
                objectName: "aura"
                anchors.fill: parent
                visible: shell.backdrop === null && shell.look !== undefined && shell.look.frosted
                // Fades across a switch of mode.
                property color modeColor: shell.context ? shell.context.modeColor : "grey"
                Behavior on modeColor { ColorAnimation { duration: 500; easing.type: Easing.InOutQuad } }
                readonly property color accent: model.accent
                readonly property bool watermark: model.layoutSize !== "small"
                readonly property color ink: shell.look ? shell.look.ink : "black"
                readonly property string tilePath: CardKit.roundedRectPath(0, 0, width, height, model.radius)

                ShapePath {
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: aura.width
                        centerY: 0
                        centerRadius: 0.75 * aura.width
                        focalX: aura.width
                        focalY: 0
                        GradientStop { position: 0; color: Qt.rgba(aura.modeColor.r, aura.modeColor.g, aura.modeColor.b, 0.24) }
                        GradientStop { position: 1; color: Qt.rgba(aura.modeColor.r, aura.modeColor.g, aura.modeColor.b, 0) }
                    }
                    PathSvg { path: aura.tilePath }
                }
                ShapePath {
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: 0
                        centerY: aura.height
                        centerRadius: 0.6 * aura.width
                        focalX: 0
                        focalY: aura.height
                        GradientStop { position: 0; color: Qt.rgba(aura.accent.r, aura.accent.g, aura.accent.b, 0.12) }
                        GradientStop { position: 1; color: Qt.rgba(aura.accent.r, aura.accent.g, aura.accent.b, 0) }
                    }
                    PathSvg { path: aura.tilePath }
                }
                ShapePath {
                    strokeColor: "transparent"
                    fillColor: Qt.rgba(aura.ink.r, aura.ink.g, aura.ink.b, 0.045)
                    PathSvg {
                        path: aura.watermark
                              ? CardKit.watermarkPath(SymbolGlyphs.glyph(model.symbol), SymbolGlyphs.fontFamily,
                                                      0.95 * model.height, aura.width - 0.28 * model.height,
                                                      aura.height / 2 + 0.24 * model.height, -12,
                                                      aura.width, aura.height, model.radius)
                              : ""
                    }
                }
            }

            Item {
                id: faceHolder
                objectName: "cardFace"
                anchors.fill: parent
                anchors.margins: model.padding
            }

            // The border inside the edge, a little heavier under the pointer: a ring filled with the
            // border's gradient, over a faint outline on frosted looks.
            Shape {
                id: border
                anchors.fill: parent
                readonly property color topColor: shell.look ? shell.look.borderTop : "transparent"
                readonly property color bottomColor: shell.look ? shell.look.borderBottom : "transparent"
                readonly property real lineWidth: shell.hovering ? 1 : 0.75
                readonly property bool outline: shell.look ? shell.look.frosted : false

                ShapePath {
                    strokeColor: border.outline ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
                    strokeWidth: 0.5
                    fillColor: "transparent"
                    PathSvg {
                        path: border.outline ? CardKit.roundedRectPath(0.25, 0.25, border.width - 0.5,
                                                                        border.height - 0.5, model.radius)
                                             : ""
                    }
                }
                ShapePath {
                    strokeColor: "transparent"
                    fillRule: ShapePath.OddEvenFill
                    fillGradient: LinearGradient {
                        x1: 0
                        y1: 0
                        x2: 0
                        y2: border.height
                        GradientStop { position: 0; color: border.topColor }
                        GradientStop { position: 1; color: border.bottomColor }
                    }
                    PathSvg {
                        path: CardKit.roundedRectPath(0, 0, border.width, border.height, model.radius) + " "
                              + CardKit.roundedRectPath(border.lineWidth, border.lineWidth,
                                                        border.width - 2 * border.lineWidth,
                                                        border.height - 2 * border.lineWidth,
                                                        Math.max(0, model.radius - border.lineWidth))
                    }
                }
            }
        }

        // The details button at the top-trailing corner, for cards whose click does something
        // else. Made the first time the pointer rests on such a card: most cards never show it.
        Loader {
            id: detailsButton
            readonly property bool present: shell.hovering && shell.primary !== null && !shell.preview
            x: parent.width - width - 4
            y: 4
            width: 15
            height: 15
            active: false
            onPresentChanged: if (present) active = true
            sourceComponent: Rectangle {
                objectName: "detailsButton"
                radius: 7.5
                color: shell.look ? shell.look.platter : "white"
                // Made hidden and small, then following the pointer: it springs in the first
                // time as it does every time after.
                opacity: 0
                scale: 0.5
                visible: opacity > 0
                Component.onCompleted: {
                    opacity = Qt.binding(() => detailsButton.present ? 1 : 0)
                    scale = Qt.binding(() => detailsButton.present ? 1 : 0.5)
                }
                Behavior on opacity { DockSpring { response: 0.28; dampingFraction: 0.7; precision: 0.01 } }
                Behavior on scale { DockSpring { response: 0.28; dampingFraction: 0.7; precision: 0.01 } }

                SymbolIcon {
                    anchors.centerIn: parent
                    name: "chevron.up"
                    size: 9
                    color: shell.look ? Qt.rgba(shell.look.ink.r, shell.look.ink.g, shell.look.ink.b, 0.7) : "black"
                }
                TapHandler {
                    enabled: detailsButton.present
                    onTapped: shell.openDetails()
                }
            }
        }
    }

    HoverHandler {
        id: hover
        enabled: !shell.preview
    }

    TapHandler {
        id: tap
        enabled: !shell.preview
        acceptedButtons: Qt.LeftButton
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: (point, button) => {
            // The details button answers for itself.
            const p = detailsButton.mapFromItem(shell, point.position)
            if (detailsButton.present && p.x >= 0 && p.y >= 0 && p.x <= detailsButton.width
                    && p.y <= detailsButton.height)
                return
            shell.click()
        }
    }

    TapHandler {
        enabled: !shell.preview
        acceptedButtons: Qt.RightButton
        onTapped: model.popupMenu()
    }

    // The help of the part of the face under the pointer, where a part has its own (a device's
    // column, the loudest issue): the tooltip says it in place of the card's.
    property string partHelp: ""

    // The tooltip beside the card, toward the inside of the screen, after a short rest.
    // Shown after the rest, hidden as soon as it is no longer wanted (a one-shot timer stops right
    // after it fires, so its running state can't say when to hide).
    readonly property bool tipWanted: shell.hovering && shell.help.length > 0 && !shell.showing
                                      && !tap.pressed
    onTipWantedChanged: if (!tipWanted && shell.tipWindow) shell.tipWindow.shown = false

    Timer {
        interval: 700
        running: shell.tipWanted
        onTriggered: {
            const window = tips.open()
            if (window)
                window.shown = true
        }
    }

    // The tooltip's and the details' windows are made when they first show and freed a while
    // after they close.
    readonly property NameLabelWindow tipWindow: tips.window as NameLabelWindow
    readonly property CardDetailsWindow detailsWindow: details.window as CardDetailsWindow

    OnDemandPopup {
        id: tips
        place: shell.context ? shell.context.place : null
        component: tipComponent
    }

    OnDemandPopup {
        id: details
        place: shell.context ? shell.context.place : null
        component: detailsComponent
    }

    Component {
        id: tipComponent
        NameLabelWindow {
            id: tip
            objectName: "toolTip"
            dock: shell.context ? shell.context.place as DockViewModel : null
            text: shell.partHelp.length > 0 ? shell.partHelp : shell.help
            dark: shell.context ? shell.context.dark : false
            onAboutToShow: shell.placeBeside(tip, 8, Qt.size(tip.width, tip.height), 0)
            onWidthChanged: if (shown) shell.placeBeside(tip, 8, Qt.size(tip.width, tip.height), 0)
        }
    }

    // Puts a window beside the card, away from the dock's edge where there is room, inside the
    // area its place keeps such windows in (a desktop card's: the work area). `body` is the
    // window's size without its arrow, `arrow` the arrow's length; a window with a `side` is told
    // where it went and where its arrow goes.
    function placeBeside(window, gap, body, arrow) {
        const place = shell.context ? shell.context.place : null
        if (!place)
            return
        const spot = place.placeBeside(shell, body, arrow, shell.height * 0.025 + gap,
                                       shell.position)
        if (spot.side === undefined)
            return
        if (window.side !== undefined) {
            window.side = spot.side
            window.arrowAt = spot.arrowAt
        }
        window.x = spot.x
        window.y = spot.y
    }

    // The card's own interface answers assistive tools (its actions included); these mark the
    // card for Qt Quick's views above it and tell them when its words change.
    Accessible.role: Accessible.Button
    Accessible.name: shell.help
    Accessible.description: shell.summary

    // Made hidden, then following `showing`: it shows (and is placed) the way it would had it
    // been there all along.
    function makeDetails() {
        if (showing && !detailsWindow) {
            const window = details.open()
            if (window)
                window.shown = Qt.binding(() => shell.showing)
        }
    }
    onShowingChanged: makeDetails()
    Component.onCompleted: makeDetails()

    Component {
        id: detailsComponent
        CardDetailsWindow {
            id: popover
            card: shell
            place: shell.context ? shell.context.place : null
            dark: shell.context ? shell.context.systemDark : false
            position: shell.position
            content: shell.details
            onDismissed: shell.showing = false
            onAboutToShow: shell.placeBeside(popover, 6, popover.bodySize, popover.arrow)
            onBodySizeChanged: if (shown) shell.placeBeside(popover, 6, popover.bodySize,
                                                            popover.arrow)
        }
    }
}

import QtQuick
import QtQuick.Window
import Pelorin.UI

// The chrome every widget card shares: the tile of its size, its surface from the look, the
// hover lift and press shrink, the click (the card's own action, else its details), the details
// popover beside the card and the context menu (details, size, removal, gallery).
Item {
    id: shell

    // The placed widget in stored names: { kind, size }.
    property var item
    property WidgetContext context
    property var look
    // The card's tooltip and accessible name.
    property string help
    // What the face shows, in words, for assistive tools; none: the name says it all.
    property string summary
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
    readonly property alias shellModel: model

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
        scale: shell.preview ? 1 : shell.pressed ? 0.975 : shell.hovering ? 1.025 : 1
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
        // bottom-leading one, and on larger cards the kind's symbol as a watermark.
        Canvas {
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
            onModeColorChanged: requestPaint()
            onAccentChanged: requestPaint()
            onWatermarkChanged: requestPaint()
            onInkChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onVisibleChanged: if (visible) requestPaint()

            onPaint: {
                const ctx = getContext("2d")
                const w = width, h = height, s = model.height, r = model.radius
                ctx.reset()
                ctx.beginPath()
                ctx.roundedRect(0, 0, w, h, r, r)
                ctx.clip()
                const top = ctx.createRadialGradient(w, 0, 0, w, 0, 0.75 * w)
                top.addColorStop(0, Qt.rgba(modeColor.r, modeColor.g, modeColor.b, 0.24))
                top.addColorStop(1, Qt.rgba(modeColor.r, modeColor.g, modeColor.b, 0))
                ctx.fillStyle = top
                ctx.fillRect(0, 0, w, h)
                const bottom = ctx.createRadialGradient(0, h, 0, 0, h, 0.6 * w)
                bottom.addColorStop(0, Qt.rgba(accent.r, accent.g, accent.b, 0.12))
                bottom.addColorStop(1, Qt.rgba(accent.r, accent.g, accent.b, 0))
                ctx.fillStyle = bottom
                ctx.fillRect(0, 0, w, h)
                if (watermark) {
                    ctx.save()
                    ctx.translate(w / 2 + (w / 2 - 0.28 * s), h / 2 + 0.24 * s)
                    ctx.rotate(-12 * Math.PI / 180)
                    ctx.font = "bold " + Math.round(0.95 * s) + "px \"" + SymbolGlyphs.fontFamily + "\""
                    ctx.textAlign = "center"
                    ctx.textBaseline = "middle"
                    ctx.fillStyle = Qt.rgba(ink.r, ink.g, ink.b, 0.045)
                    ctx.fillText(SymbolGlyphs.glyph(model.symbol), 0, 0)
                    ctx.restore()
                }
            }
        }

        Item {
            id: faceHolder
            objectName: "cardFace"
            anchors.fill: parent
            anchors.margins: model.padding
        }

        // The border inside the edge, a little heavier under the pointer.
        Canvas {
            id: border
            anchors.fill: parent
            readonly property color topColor: shell.look ? shell.look.borderTop : "transparent"
            readonly property color bottomColor: shell.look ? shell.look.borderBottom : "transparent"
            readonly property real lineWidth: shell.hovering ? 1 : 0.75
            readonly property bool outline: shell.look ? shell.look.frosted : false
            onTopColorChanged: requestPaint()
            onBottomColorChanged: requestPaint()
            onLineWidthChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const r = model.radius
                if (outline) {
                    ctx.beginPath()
                    ctx.roundedRect(0.25, 0.25, width - 0.5, height - 0.5, r, r)
                    ctx.lineWidth = 0.5
                    ctx.strokeStyle = Qt.rgba(0, 0, 0, 0.06)
                    ctx.stroke()
                }
                const inset = lineWidth / 2
                const gradient = ctx.createLinearGradient(0, 0, 0, height)
                gradient.addColorStop(0, topColor)
                gradient.addColorStop(1, bottomColor)
                ctx.beginPath()
                ctx.roundedRect(inset, inset, width - 2 * inset, height - 2 * inset,
                                Math.max(0, r - inset), Math.max(0, r - inset))
                ctx.lineWidth = lineWidth
                ctx.strokeStyle = gradient
                ctx.stroke()
            }
        }

        // The details button at the top-trailing corner, for cards whose click does something
        // else.
        Rectangle {
            id: detailsButton
            objectName: "detailsButton"
            readonly property bool present: shell.hovering && shell.primary !== null && !shell.preview
            x: parent.width - width - 4
            y: 4
            width: 15
            height: 15
            radius: 7.5
            color: shell.look ? shell.look.platter : "white"
            opacity: present ? 1 : 0
            scale: present ? 1 : 0.5
            visible: opacity > 0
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
            text: shell.help
            dark: shell.context ? shell.context.dark : false
            onAboutToShow: shell.placeBeside(tip, 8)
            onWidthChanged: if (shown) shell.placeBeside(tip, 8)
        }
    }

    // Puts a window beside the card, away from the dock's edge, within the card's screen.
    function placeBeside(window, gap) {
        const origin = shell.mapToGlobal(0, 0)
        const grown = shell.height * 0.025 + gap
        const clampX = x => Math.max(shell.Screen.virtualX,
                                     Math.min(x, shell.Screen.virtualX + shell.Screen.width - window.width))
        const clampY = y => Math.max(shell.Screen.virtualY,
                                     Math.min(y, shell.Screen.virtualY + shell.Screen.height - window.height))
        if (shell.position === "left") {
            window.x = Math.round(origin.x + shell.width + grown)
            window.y = Math.round(clampY(origin.y + (shell.height - window.height) / 2))
        } else if (shell.position === "right") {
            window.x = Math.round(origin.x - grown - window.width)
            window.y = Math.round(clampY(origin.y + (shell.height - window.height) / 2))
        } else {
            window.x = Math.round(clampX(origin.x + (shell.width - window.width) / 2))
            // Above the card; below it where the screen has no room above (a desktop card at the
            // top of the screen).
            const above = origin.y - grown - window.height
            const fitsAbove = above >= shell.Screen.virtualY
            window.y = Math.round(fitsAbove ? above : origin.y + shell.height + grown)
            if (window.below !== undefined)
                window.below = !fitsAbove
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: shell.help
    Accessible.description: shell.summary
    Accessible.onPressAction: shell.click()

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
            onAboutToShow: shell.placeBeside(popover, 6)
            onHeightChanged: if (shown) shell.placeBeside(popover, 6)
        }
    }
}

import QtQuick
import QtQuick.Window
import Pelorin.UI

// A card's details popover: a window of its own beside the card, its arrow pointing at the card
// from the side away from the dock where there is room, drawn in the system's light or dark appearance. It takes the
// focus while open and closes when the focus goes elsewhere (a click outside) or on Escape.
Window {
    id: root

    property Item card
    property CardPlace place
    property bool dark: false
    property string position: "bottom"
    property Component content: null
    property bool shown: false
    // When the popover last closed by itself, so that the click that closed it does not reopen it.
    property double dismissedAt: 0

    readonly property int arrow: 7
    readonly property int bodyWidth: 290
    readonly property real cornerRadius: 12
    // The side of the card the popover stands on ("above", "below", "left", "right"), as its
    // placement found room: away from the dock's edge where it can. Its arrow stands on the
    // body's edge toward the card.
    property string side: position === "left" ? "right" : position === "right" ? "left" : "above"
    readonly property bool sideways: side === "left" || side === "right"
    // Where the arrow's middle goes along its edge, from the window's left or top: toward the
    // card's middle; the middle of the edge until placed.
    property real arrowAt: (sideways ? height : width) / 2
    // The body without the arrow.
    readonly property size bodySize: Qt.size(bodyWidth, Math.max(40, loader.implicitHeight + 28))

    signal aboutToShow()
    signal dismissed()

    flags: Qt.Tool | Qt.FramelessWindowHint
    title: "Details"
    color: "transparent"
    width: bodySize.width + (sideways ? arrow : 0)
    height: bodySize.height + (sideways ? 0 : arrow)
    visible: false

    // The content is made before the window is placed and mapped, so that it is placed at its
    // full height: a second move right after mapping can be lost to the window manager.
    property bool filled: false
    onShownChanged: {
        if (shown) {
            filled = true
            aboutToShow()
        }
        windowing.setShown(shown)
        if (!shown)
            filled = false
    }

    PopupWindowing {
        id: windowing
        place: root.place
        window: root
        keyable: true
        takesFocus: true
        cornerRadius: root.cornerRadius
        // The body without the arrow, which shows only where the desktop blends.
        shape: Qt.rect(body.x, body.y, body.width, body.height)
        shapeOnlyWithoutCompositor: true
        onFocusLost: {
            root.dismissedAt = Date.now()
            root.dismissed()
        }
    }

    // Opaque even with a compositor: without a blur behind it, text below would read through.
    readonly property color fill: dark ? Qt.rgba(0.17, 0.17, 0.18, 1) : Qt.rgba(0.97, 0.97, 0.97, 1)
    readonly property color edge: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.14)

    Rectangle {
        id: body
        objectName: "detailsBody"
        x: root.side === "right" ? root.arrow : 0
        y: root.side === "below" ? root.arrow : 0
        width: root.bodySize.width
        height: root.bodySize.height
        radius: root.cornerRadius
        color: root.fill
        border.color: root.edge
        border.width: 1

        Loader {
            id: loader
            objectName: "detailsContent"
            x: 14
            y: 14
            width: parent.width - 28
            active: root.filled
            // The content's own focus (a text field, the Return key) counts within the window.
            focus: true
            sourceComponent: root.content
        }
    }

    // The arrow toward the card; only where a compositor blends what lies outside the body.
    Canvas {
        visible: windowing.compositing
        width: root.sideways ? root.arrow + 1 : 2 * root.arrow + 2
        height: root.sideways ? 2 * root.arrow + 2 : root.arrow + 1
        x: root.side === "right" ? 0 : root.side === "left" ? root.bodyWidth - 1
                                                              : root.arrowAt - width / 2
        y: root.sideways ? root.arrowAt - height / 2 : root.side === "below" ? 0 : body.height - 1
        readonly property string side: root.side
        onSideChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.beginPath()
            if (root.side === "right") {
                ctx.moveTo(width, 0); ctx.lineTo(0, height / 2); ctx.lineTo(width, height)
            } else if (root.side === "left") {
                ctx.moveTo(0, 0); ctx.lineTo(width, height / 2); ctx.lineTo(0, height)
            } else if (root.side === "below") {
                ctx.moveTo(0, height); ctx.lineTo(width / 2, 0); ctx.lineTo(width, height)
            } else {
                ctx.moveTo(0, 0); ctx.lineTo(width / 2, height); ctx.lineTo(width, 0)
            }
            ctx.fillStyle = root.fill
            ctx.fill()
            ctx.strokeStyle = root.edge
            ctx.lineWidth = 1
            ctx.stroke()
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.shown
        onActivated: {
            root.dismissedAt = Date.now()
            root.dismissed()
        }
    }
}

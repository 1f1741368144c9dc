import QtQuick
import Pelorin.UI

// The arc of the day on the medium clock card: a dotted half circle from 6:30 to 18:30 with the
// sun on it and the passed part drawn, or the moon at night, over the horizon.
Item {
    id: root

    property date now: new Date()
    property var look
    property real typeHeight: 40

    readonly property var arc: ClockFace.dayArc(now)
    readonly property point sun: ClockFace.sun(width, height, arc.progress)
    readonly property real radius: Math.min(height, width / 2) - 3
    readonly property color ink: look ? look.ink : "black"
    readonly property color accent: look ? look.accent : "grey"

    Canvas {
        id: canvas
        anchors.fill: parent
        readonly property var inputs: [root.arc.day, root.arc.progress, root.ink, root.accent,
                                       width, height]
        onInputsChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const c = width / 2, b = height - 1, r = root.radius
            if (r <= 0)
                return
            ctx.lineWidth = 1.2
            ctx.setLineDash([2, 3])
            ctx.strokeStyle = Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.18)
            ctx.beginPath()
            ctx.arc(c, b, r, Math.PI, 2 * Math.PI)
            ctx.stroke()
            ctx.setLineDash([])
            if (root.arc.day) {
                ctx.lineWidth = 1.4
                ctx.lineCap = "round"
                ctx.strokeStyle = root.accent
                ctx.beginPath()
                ctx.arc(c, b, r, Math.PI, Math.PI + root.arc.progress * Math.PI)
                ctx.stroke()
            }
            ctx.fillStyle = Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.15)
            ctx.fillRect(0, b - 0.4, width, 0.8)
        }
    }

    Rectangle {
        objectName: "sun"
        visible: root.arc.day
        width: 7
        height: 7
        radius: 3.5
        x: root.sun.x - 3.5
        y: root.sun.y - 3.5
        color: Qt.rgba(1, 0.78, 0.2, 1)
        border.width: 1
        border.color: Qt.rgba(1, 0.58, 0, 0.5)
    }

    SymbolIcon {
        objectName: "moon"
        visible: !root.arc.day
        x: root.width / 2 - width / 2
        y: root.height - 1 - 0.45 * root.radius - height / 2
        name: "moon.stars.fill"
        size: root.height * 0.4
        color: root.accent
    }
}

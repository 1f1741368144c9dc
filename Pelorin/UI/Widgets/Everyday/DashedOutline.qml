import QtQuick

// A rounded rectangle's outline in dashes, drawn inside its bounds.
Canvas {
    id: root

    property real radius: 8
    property color color: "black"
    property real lineWidth: 1
    // Lengths of the dashes and gaps, in points.
    property var dash: [3, 3]

    onRadiusChanged: requestPaint()
    onColorChanged: requestPaint()
    onLineWidthChanged: requestPaint()
    onDashChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const inset = lineWidth / 2
        const r = Math.max(0, Math.min(radius, width / 2, height / 2) - inset)
        ctx.lineWidth = lineWidth
        ctx.setLineDash(dash.map(length => length / lineWidth))
        ctx.strokeStyle = color
        ctx.beginPath()
        ctx.roundedRect(inset, inset, width - 2 * inset, height - 2 * inset, r, r)
        ctx.stroke()
    }
}

import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// A band of the mode's colour that sweeps once along the bar each time `trigger` changes,
// inside the bar's rounded shape. At rest it draws nothing and never takes the pointer.
Item {
    id: ripple

    property int trigger: 0
    property color color: "transparent"
    property bool vertical: false
    property real radius: 0
    property var style
    // 0 just before the bar, 1 just past it, where it rests.
    property real progress: 1

    readonly property real length: vertical ? height : width
    readonly property real band: style.rippleBand(length)
    readonly property real offset: style.rippleOffset(length, progress)

    enabled: false
    visible: progress < 1 && width > 0 && height > 0
    opacity: style.rippleOpacity(progress)

    onTriggerChanged: sweep.restart()

    NumberAnimation {
        id: sweep
        target: ripple
        property: "progress"
        from: 0
        to: 1
        duration: 700
        // A cubic from rest to rest.
        easing.type: Easing.Bezier
        easing.bezierCurve: [1 / 3, 0, 2 / 3, 1, 1, 1]
    }

    Shape {
        anchors.fill: parent
        visible: ripple.visible

        ShapePath {
            id: outline
            readonly property real w: ripple.width
            readonly property real h: ripple.height
            readonly property real r: Math.min(ripple.radius, w / 2, h / 2)

            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: ripple.vertical ? 0 : ripple.offset
                y1: ripple.vertical ? ripple.offset : 0
                x2: ripple.vertical ? 0 : ripple.offset + ripple.band
                y2: ripple.vertical ? ripple.offset + ripple.band : 0
                GradientStop { position: 0; color: Qt.rgba(ripple.color.r, ripple.color.g, ripple.color.b, 0) }
                GradientStop { position: 0.62; color: Qt.rgba(ripple.color.r, ripple.color.g, ripple.color.b, 0.42) }
                GradientStop { position: 0.86; color: Qt.rgba(1, 1, 1, 0.3) }
                GradientStop { position: 1; color: Qt.rgba(ripple.color.r, ripple.color.g, ripple.color.b, 0) }
            }

            startX: outline.r
            startY: 0
            PathLine { x: outline.w - outline.r; y: 0 }
            PathArc { x: outline.w; y: outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.w; y: outline.h - outline.r }
            PathArc { x: outline.w - outline.r; y: outline.h; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.r; y: outline.h }
            PathArc { x: 0; y: outline.h - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: 0; y: outline.r }
            PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
        }
    }
}

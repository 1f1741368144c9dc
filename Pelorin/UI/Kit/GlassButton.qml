import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The round icon button on card faces: an accent symbol on the look's platter, or a white one on
// an accent disc when prominent, with an optional progress ring around it.
Item {
    id: root

    property string symbol
    // The diameter.
    property real size: 28
    property var look
    property string help
    property bool prominent: false
    // A progress fraction drawn as a ring 4 points outside the button; undefined: no ring.
    property var ring: undefined

    signal clicked()

    readonly property bool hasRing: ring !== undefined && ring !== null
    readonly property color accent: look ? look.accent : "grey"

    implicitWidth: size
    implicitHeight: size

    PressStyle {
        anchors.fill: parent
        pressed: tap.pressed

        Item {
            width: root.size
            height: root.size
            scale: hover.hovered ? 1.08 : 1
            Behavior on scale { DockSpring { response: 0.25; dampingFraction: 0.6; precision: 0.001 } }

            // A path, not a rounded rectangle: the software renderer draws a rounded rectangle
            // from pieces of a corner picture, which part along seams and leave slivers behind
            // once the button is scaled (under the pointer, or on a lifted card).
            Shape {
                id: disc
                objectName: "disc"
                anchors.fill: parent
                readonly property color color: root.prominent ? root.accent
                                                              : (root.look ? root.look.platter : "white")

                ShapePath {
                    strokeColor: "transparent"
                    fillColor: disc.color
                    fillGradient: root.prominent ? discGradient : null
                    PathAngleArc {
                        centerX: disc.width / 2
                        centerY: disc.height / 2
                        radiusX: disc.width / 2
                        radiusY: disc.height / 2
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                LinearGradient {
                    id: discGradient
                    x1: 0
                    y1: 0
                    x2: 0
                    y2: disc.height
                    GradientStop { position: 0; color: Qt.lighter(root.accent, 1.08) }
                    GradientStop { position: 1; color: root.accent }
                }
            }

            SymbolIcon {
                objectName: "glyph"
                anchors.centerIn: parent
                name: root.symbol
                size: root.size * 0.38 * 1.2
                color: root.prominent ? "white" : root.accent
            }
        }
    }

    // The ring: a faint track and, from the top clockwise, the filled part.
    Canvas {
        id: ringCanvas
        objectName: "ring"
        visible: root.hasRing
        anchors.fill: parent
        anchors.margins: -4
        property real trim: root.hasRing ? CardKit.ringTrim(root.ring) : 0
        // A long phase moves the arc's end by a fraction of a pixel a second: it is drawn again
        // once the end has moved half a pixel, at once, with no run of frames in between.
        readonly property int shownTrim: Math.round(trim * Math.PI * (width - 2) * 2)
        onShownTrimChanged: requestPaint()
        onAccentChanged: requestPaint()
        readonly property color accent: root.accent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = width / 2 - 1
            ctx.lineWidth = 2
            ctx.strokeStyle = Qt.rgba(accent.r, accent.g, accent.b, 0.18)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = accent
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * trim)
            ctx.stroke()
        }
    }

    HoverHandler { id: hover }
    // Takes the press for itself, so a card under the button doesn't take the click as well.
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.clicked()
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.help
    Accessible.onPressAction: root.clicked()
}

import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The focus garden's potted plant at a growth stage: a seed on the soil at first, then a stem
// with up to four pairs of leaves, a bud and a bloom. `lean` tilts the growing plant about the
// foot of its stem; the pot and the soil stay upright.
Item {
    id: root
    objectName: "plant"

    property int stage: 0
    property real progress: 0
    property color flower: "pink"
    property real lean: 0

    readonly property color leafGreen: Qt.rgba(0.36, 0.72, 0.36, 1)

    PlantLayout {
        id: layout
        width: root.width
        height: root.height
        stage: root.stage
        progress: root.progress
    }

    readonly property real w: width
    readonly property real cx: layout.centerX
    readonly property real y0: layout.soilY

    // The soil mound; its lower half lies behind the pot's rim.
    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(0.36, 0.25, 0.17, 1)
            PathAngleArc {
                centerX: root.cx; centerY: root.y0
                radiusX: 0.25 * root.w; radiusY: 0.06 * root.w
                startAngle: 0; sweepAngle: 360
            }
        }
    }

    // The seed with its shoot, at the first stage.
    Item {
        objectName: "seed"
        visible: layout.showsSeed
        anchors.fill: parent
        readonly property real seedY: root.y0 - 0.07 * root.w

        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: "transparent"
                fillColor: Qt.rgba(0.72, 0.52, 0.30, 1)
                PathAngleArc {
                    centerX: root.cx; centerY: root.y0 - 0.07 * root.w
                    radiusX: 0.07 * root.w; radiusY: 0.05 * root.w
                    startAngle: 0; sweepAngle: 360
                }
            }
        }
        Rectangle {
            width: 0.035 * root.w
            height: 0.08 * root.w
            radius: width / 2
            antialiasing: true
            x: root.cx + 0.02 * root.w - width / 2
            y: parent.seedY - 0.06 * root.w - height / 2
            rotation: 20
            color: Qt.rgba(0.45, 0.78, 0.40, 1)
        }
    }

    // The growing plant, turned by `lean` about the foot of the stem.
    Item {
        objectName: "growing"
        visible: !layout.showsSeed
        anchors.fill: parent
        transform: Rotation {
            origin.x: 0.5 * root.w
            origin.y: root.y0
            angle: root.lean
        }

        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: CardKit.mix(root.leafGreen, "black", 0.15)
                strokeWidth: layout.stemWidth
                capStyle: ShapePath.RoundCap
                fillColor: "transparent"
                startX: 0.5 * root.w; startY: root.y0
                PathQuad {
                    x: root.cx; y: layout.stemTop
                    controlX: 0.58 * root.w; controlY: (root.y0 + layout.stemTop) / 2
                }
            }
        }

        Repeater {
            model: layout.leafPairs * 2
            Rectangle {
                required property int index
                readonly property var leaf: layout.leaf(Math.floor(index / 2), index % 2 === 0 ? -1 : 1)
                objectName: "leaf"
                width: leaf.length
                height: leaf.thickness
                x: leaf.x - width / 2
                y: leaf.y - height / 2
                radius: height / 2
                rotation: leaf.angle
                antialiasing: true
                gradient: Gradient {
                    GradientStop { position: 0; color: CardKit.mix(root.leafGreen, "white", 0.2) }
                    GradientStop { position: 1; color: root.leafGreen }
                }
            }
        }

        Shape {
            objectName: "bud"
            visible: layout.showsBud
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: "transparent"
                fillColor: CardKit.mix(root.flower, root.leafGreen, 0.35)
                PathAngleArc {
                    centerX: root.cx; centerY: layout.stemTop
                    radiusX: 0.05 * root.w; radiusY: 0.07 * root.w
                    startAngle: 0; sweepAngle: 360
                }
            }
        }

        Bloom {
            objectName: "bloom"
            visible: layout.bloomSize > 0
            color: root.flower
            size: Math.max(1, layout.bloomSize)
            x: root.cx - size / 2
            y: layout.stemTop - size / 2
        }
    }

    // The pot: the rim over a body whose lower corners are rounded.
    Rectangle {
        id: rim
        width: 0.62 * root.w
        height: 0.26 * layout.potHeight
        x: root.cx - width / 2
        y: root.y0
        radius: 0.03 * root.w
        antialiasing: true
        color: Qt.rgba(0.82, 0.45, 0.30, 1)
    }
    Shape {
        id: potBody
        readonly property real bw: 0.5 * root.w
        readonly property real bh: 0.74 * layout.potHeight
        readonly property real r: Math.min(0.06 * root.w, bw / 2, bh)
        x: root.cx - bw / 2
        y: rim.y + rim.height
        width: bw
        height: bh
        antialiasing: true
        ShapePath {
            id: body
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: potBody.bh
                GradientStop { position: 0; color: Qt.rgba(0.76, 0.40, 0.27, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.62, 0.31, 0.21, 1) }
            }
            startX: 0; startY: 0
            PathLine { x: potBody.bw; y: 0 }
            PathLine { x: potBody.bw; y: potBody.bh - potBody.r }
            PathArc {
                x: potBody.bw - potBody.r; y: potBody.bh
                radiusX: potBody.r; radiusY: potBody.r
            }
            PathLine { x: potBody.r; y: potBody.bh }
            PathArc {
                x: 0; y: potBody.bh - potBody.r
                radiusX: potBody.r; radiusY: potBody.r
            }
            PathLine { x: 0; y: 0 }
        }
    }
}

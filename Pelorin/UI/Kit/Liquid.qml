import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// A liquid filled to a level with a gently waving surface: two waves drifting at different
// speeds while live (at most 24 frames a second), still otherwise. Level changes spring.
Item {
    id: root

    property real level: 0
    property color color: "steelblue"
    property bool live: false
    property real amplitude: 3
    // Rounds the liquid's corners, for a liquid that fills a whole card.
    property real cornerRadius: 0

    // Seconds since 1 January 2001, UTC, while live; 0 otherwise.
    property real t: 0
    // Level changes of at least this many pixels spring; smaller ones (a gauge fed every few
    // seconds moves by a pixel or two at rest) are drawn at once, without a run of frames.
    property real springStep: 0
    property real shownLevel: 0
    Component.onCompleted: {
        spring.stop()
        spring.velocity = 0
        shownLevel = level
    }
    onLevelChanged: {
        if (!spring.running && Math.abs(level - shownLevel) * height < springStep)
            shownLevel = level
        else
            spring.start()
    }

    // The level's spring (response 0.9 s, damping fraction 0.8), stepped at the liquid's own
    // frame rate of at most 24 a second rather than every display frame: a gauge's moves cost
    // two fifths of the frames. It stops once the surface is within half a pixel and slower than
    // half a pixel a step.
    Timer {
        id: spring
        property real velocity: 0
        interval: 42
        repeat: true
        onTriggered: {
            const dt = interval / 1000
            const omega = 2 * Math.PI / 0.9
            const zeta = 0.8
            const omegaD = omega * Math.sqrt(1 - zeta * zeta)
            const y0 = root.shownLevel - root.level
            const v0 = velocity
            const decay = Math.exp(-zeta * omega * dt)
            const c = Math.cos(omegaD * dt)
            const s = Math.sin(omegaD * dt)
            const y = decay * (y0 * c + (v0 + zeta * omega * y0) / omegaD * s)
            const v = decay * (v0 * c - (zeta * omega * v0 + omega * omega * y0) / omegaD * s)
            if (!root.visible || (Math.abs(y) * root.height < 0.5 && Math.abs(v * dt) * root.height < 0.5)) {
                stop()
                velocity = 0
                root.shownLevel = root.level
            } else {
                velocity = v
                root.shownLevel = root.level + y
            }
        }
    }

    Timer {
        interval: 42
        repeat: true
        running: root.live && root.visible
        triggeredOnStart: true
        onTriggered: root.t = Date.now() / 1000 - 978307200
    }
    onLiveChanged: if (!live) t = 0

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a * 0.45)
            PathSvg {
                path: root.cornerRadius > 0
                      ? CardKit.liquidTilePath(root.width, root.height, root.cornerRadius,
                                               root.shownLevel, 1.4 * root.t + 2, root.amplitude)
                      : CardKit.liquidPath(root.width, root.height, root.shownLevel, 1.4 * root.t + 2,
                                           root.amplitude)
            }
        }
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: root.height
                GradientStop { position: 0; color: CardKit.mix(root.color, "white", 0.25) }
                GradientStop { position: 1; color: root.color }
            }
            PathSvg {
                path: root.cornerRadius > 0
                      ? CardKit.liquidTilePath(root.width, root.height, root.cornerRadius,
                                               root.shownLevel, 2.1 * root.t, root.amplitude)
                      : CardKit.liquidPath(root.width, root.height, root.shownLevel, 2.1 * root.t,
                                           root.amplitude)
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// A liquid filled to a level with a gently waving surface: two waves drifting at different
// speeds while live and seen (at most 24 frames a second), still otherwise and with reduced
// motion. Level changes spring.
Item {
    id: root

    property real level: 0
    property color color: "steelblue"
    property bool live: false
    property real amplitude: 3
    // Rounds the liquid's corners, for a liquid that fills a whole card.
    property real cornerRadius: 0

    // Still waves however live.
    property bool reduceMotion: false
    // Seconds since 1 January 2001, UTC, of the waves drawn while they move; 0 while not live.
    readonly property alias t: surface.t
    // Level changes of at least this many pixels spring; smaller ones (a gauge fed every few
    // seconds moves by a few pixels at rest) are drawn at once, without a run of frames, and
    // those under half a pixel, which would draw the same surface, not at all.
    property real springStep: 0
    property real shownLevel: 0
    Component.onCompleted: {
        spring.stop()
        spring.velocity = 0
        shownLevel = level
    }
    onLevelChanged: {
        if (spring.running)
            return // the spring heads for the new level from where it is
        const moved = Math.abs(level - shownLevel) * height
        if (moved >= springStep)
            spring.start()
        else if (moved >= 0.5)
            shownLevel = level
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

    // Drawn in C++: a frame of the waves repaints only the strip they move in.
    LiquidSurface {
        id: surface
        anchors.fill: parent
        level: root.shownLevel
        color: root.color
        live: root.live
        reduceMotion: root.reduceMotion
        amplitude: root.amplitude
        cornerRadius: root.cornerRadius
    }
}

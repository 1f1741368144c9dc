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
    Behavior on shownLevel {
        id: levelSpring
        enabled: false
        DockSpring {
            id: spring
            response: 0.9
            dampingFraction: 0.8
            precision: 0.5 / Math.max(1, root.height)
        }
    }
    Component.onCompleted: shownLevel = level
    onLevelChanged: {
        levelSpring.enabled = spring.running || Math.abs(level - shownLevel) * height >= springStep
        shownLevel = level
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

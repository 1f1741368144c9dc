import QtQuick
import Pelorin.UI

// The focus glow's halo: a wide soft stroke and a bright thin one in the mode's colour around
// the shape, shown only outside it. It builds slowly and fades quickly; the pictures are drawn
// once per level and only their opacity animates.
Item {
    id: root

    required property DockBackgroundModel look

    visible: look.showsHalo

    SoftShape {
        objectName: "outerGlow"
        anchors.fill: parent
        anchors.margins: -reach
        visible: opacity > 0
        reach: root.look.haloReach
        shapeRadius: root.look.radius
        strokeWidth: root.look.outerGlowWidth
        blur: root.look.outerGlowBlur
        color: root.look.glowColor
        opacity: root.look.outerGlowOpacity

        Behavior on opacity {
            NumberAnimation { duration: root.look.glowFadeMilliseconds; easing.type: Easing.InOutQuad }
        }
    }

    SoftShape {
        objectName: "brightLine"
        anchors.fill: parent
        anchors.margins: -reach
        visible: opacity > 0
        reach: root.look.haloReach
        shapeRadius: root.look.radius
        strokeWidth: root.look.brightLineWidth
        blur: root.look.brightLineBlur
        color: root.look.brightLineColor
        opacity: root.look.brightLineOpacity

        Behavior on opacity {
            NumberAnimation { duration: root.look.glowFadeMilliseconds; easing.type: Easing.InOutQuad }
        }
    }
}

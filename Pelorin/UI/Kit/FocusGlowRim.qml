import QtQuick
import Pelorin.UI

// The focus glow's rim: a thin line on the inside of the shape's edge in the mode's colour,
// lightened. It takes no clicks.
Rectangle {
    id: root

    required property DockBackgroundModel look

    visible: opacity > 0
    radius: look.radius
    color: "transparent"
    border.width: look.rimWidth
    border.color: look.rimColor
    opacity: look.rimOpacity

    Behavior on opacity {
        NumberAnimation { duration: root.look.glowFadeMilliseconds; easing.type: Easing.InOutQuad }
    }
}

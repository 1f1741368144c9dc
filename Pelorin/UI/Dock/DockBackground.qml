import QtQuick
import Pelorin.UI

// What lies behind a piece of dock content: the dock's look (glass or solid) in a rounded shape,
// with the focus glow's halo outside the shape and its rim on the shape's edge.
Item {
    id: root

    required property DockViewModel dock
    // The corner radius; below 0, the appearance's own.
    property real cornerRadius: -1
    // The colour drawn as the mode's (a card's own colour); unset: the current mode's.
    property var tint: undefined
    // The look drawn (a preview's); unset: the look in force.
    property var appearance: undefined
    // The radius drawn, for those that shape a window to it.
    readonly property real shapeRadius: look.radius
    // What the rim is drawn over: the content beside this background, in the same parent.
    property Item rimParent: parent

    DockBackgroundModel {
        id: look
        dock: root.dock
        cornerRadius: root.cornerRadius
        tint: root.tint
        shownAppearance: root.appearance
    }

    FocusGlowHalo {
        anchors.fill: parent
        z: -1
        look: look
    }

    // A solid dock's shadow.
    SoftShape {
        anchors.fill: parent
        anchors.margins: -reach
        visible: look.solid && look.compositing
        reach: 34
        shapeRadius: look.radius
        blur: look.shadowBlur
        offsetY: look.shadowOffset
        color: look.shadowColor
    }

    // Without a compositor the window is cut to the shape pixel by pixel: the backing reaches a
    // pixel beyond it, so that no edge pixel is left half transparent (which would paint dark).
    Rectangle {
        objectName: "glass"
        anchors.fill: parent
        anchors.margins: look.compositing ? 0 : -1
        visible: !look.solid
        radius: look.radius + (look.compositing ? 0 : 1)
        color: look.glassColor
    }
    Rectangle {
        objectName: "solid"
        anchors.fill: parent
        anchors.margins: look.compositing ? 0 : -1
        visible: look.solid
        radius: look.radius + (look.compositing ? 0 : 1)
        gradient: Gradient {
            GradientStop { position: 0; color: look.solidTop }
            GradientStop { position: 1; color: look.solidBottom }
        }
    }

    // The glass's tint, its light and the fill behind the content.
    Rectangle {
        anchors.fill: parent
        visible: !look.solid && look.glassTint.a > 0
        radius: look.radius
        color: look.glassTint
    }
    Rectangle {
        anchors.fill: parent
        visible: !look.solid
        radius: look.radius
        gradient: Gradient {
            GradientStop { position: 0; color: look.highlightColor }
            GradientStop { position: 0.55; color: "transparent" }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: !look.solid && look.fillColor.a > 0
        radius: look.radius
        color: look.fillColor
    }
    Rectangle {
        anchors.fill: parent
        radius: look.radius
        color: "transparent"
        border.width: look.solid ? look.hairlineWidth : 1
        border.color: look.solid ? look.hairlineColor : look.edgeColor
    }

    // Over the content, on the shape's edge.
    FocusGlowRim {
        // Over the background, which lies beside the rim or in an item beside it (a loader).
        readonly property Item holder: root.parent === root.rimParent ? null : root.parent
        parent: root.rimParent
        x: root.x + (holder ? holder.x : 0)
        y: root.y + (holder ? holder.y : 0)
        width: root.width
        height: root.height
        z: 1
        // Draws only: kept out of the walk over enabled items on each pointer move.
        enabled: false
        look: look
    }
}

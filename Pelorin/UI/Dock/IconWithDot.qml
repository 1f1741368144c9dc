import QtQuick

// An app icon with a small dot on the side that faces the screen edge (below it in a bottom
// dock, to its left in a left dock, to its right in a right dock), shown while the app runs. The
// dot keeps its room when hidden, so the icon never moves.
Item {
    id: root

    property bool showsDot: false
    // The screen edge the dock stands on: "bottom", "left" or "right".
    property string position: "bottom"
    property real iconSize: 44
    // The dot's colour at full strength: the primary foreground.
    property color foreground: "black"
    // The icon content.
    default property alias icon: iconSlot.data

    readonly property int dotSize: 4
    readonly property int gap: 3

    implicitWidth: position === "bottom" ? iconSize : iconSize + gap + dotSize
    implicitHeight: position === "bottom" ? iconSize + gap + dotSize : iconSize

    Item {
        id: iconSlot
        objectName: "iconSlot"
        width: root.iconSize
        height: root.iconSize
        x: root.position === "left" ? root.dotSize + root.gap : 0
        y: 0
    }

    Rectangle {
        objectName: "runningDot"
        width: root.dotSize
        height: root.dotSize
        radius: root.dotSize / 2
        color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.7)
        x: root.position === "left" ? 0
            : root.position === "right" ? root.iconSize + root.gap
            : (root.iconSize - root.dotSize) / 2
        y: root.position === "bottom" ? root.iconSize + root.gap : (root.iconSize - root.dotSize) / 2
        opacity: root.showsDot ? 1 : 0
        scale: root.showsDot ? 1 : 0.2

        Behavior on opacity { DockSpring { response: 0.35; dampingFraction: 1 } }
        Behavior on scale { DockSpring { response: 0.35; dampingFraction: 0.6 } }
    }
}

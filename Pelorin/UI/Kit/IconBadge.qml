import QtQuick
import Pelorin.UI

// A round badge of a system symbol in a colour: a faint disc of the colour with the symbol on
// it. The symbol bounces once each time the pointer enters the badge.
Item {
    id: root

    property string systemImage
    property color tint: SettingsAccent.color
    property real size: 30
    // Flips on every entry of the pointer; each change bounces the symbol.
    property bool hovered: false

    implicitWidth: size
    implicitHeight: size

    onHoveredChanged: bounce.restart()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14)
    }

    SymbolIcon {
        id: symbol
        objectName: "badgeSymbol"
        anchors.centerIn: parent
        name: root.systemImage
        color: root.tint
        size: root.size * 0.44
    }

    SequentialAnimation {
        id: bounce
        NumberAnimation { target: symbol; property: "scale"; to: 1.22; duration: 110; easing.type: Easing.OutQuad }
        NumberAnimation { target: symbol; property: "scale"; to: 1; duration: 260; easing.type: Easing.OutBack }
    }

    HoverHandler {
        onHoveredChanged: {
            if (hovered)
                root.hovered = !root.hovered
        }
    }
}

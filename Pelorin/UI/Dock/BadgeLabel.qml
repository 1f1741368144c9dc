import QtQuick
import Pelorin.UI

// The badge over an app icon's top-trailing corner: the app's own count or mark in white on a
// red capsule, sized from the icon (BadgeGeometry). A long text widens the capsule and is never
// cut. The host aligns it with the icon's top-trailing corner; it then sits a little right and
// up from there, straddling the corner.
Rectangle {
    id: root

    property string text
    property real iconSize: 44

    readonly property real size: BadgeGeometry.height(iconSize)
    readonly property point shift: BadgeGeometry.offset(iconSize)

    height: size
    width: BadgeGeometry.width(iconSize, label.implicitWidth)
    radius: size / 2
    color: "#ff3b30"
    transform: Translate {
        x: root.shift.x
        y: root.shift.y
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        color: "white"
        font.pixelSize: Math.max(1, Math.round(BadgeGeometry.fontSize(root.iconSize)))
        font.weight: Font.DemiBold
    }
}

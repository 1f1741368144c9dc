import QtQuick

// The small badge over an app icon's top-trailing corner: the app's own count or mark, in white
// on red, sized from the icon.
Rectangle {
    id: root

    property string text
    property real iconSize: 44

    readonly property real size: Math.round(Math.max(14, iconSize * 0.38))

    height: size
    width: Math.max(size, label.implicitWidth + size * 0.5)
    radius: size / 2
    color: "#ff3b30"
    border.color: Qt.rgba(1, 1, 1, 0.85)
    border.width: 1

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Math.round(root.size * 0.62)
        font.weight: Font.DemiBold
    }
}

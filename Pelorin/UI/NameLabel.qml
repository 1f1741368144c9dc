import QtQuick

// The small capsule with an app's name shown above a hovered icon.
Rectangle {
    id: root

    property string name
    property bool dark: false
    // A capsule; square where transparent corners would show dark (no compositor).
    property bool rounded: true

    implicitWidth: label.implicitWidth + 20
    implicitHeight: Math.ceil(label.implicitHeight + 9)
    radius: rounded ? height / 2 : 0
    color: dark ? Qt.rgba(0.17, 0.17, 0.18, 0.96) : Qt.rgba(0.97, 0.97, 0.97, 0.96)
    border.color: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.12)
    border.width: 1

    Text {
        id: label
        objectName: "nameText"
        anchors.centerIn: parent
        text: root.name
        textFormat: Text.PlainText
        color: root.dark ? "white" : Qt.rgba(0, 0, 0, 0.85)
        font.pointSize: 12.5
        font.weight: Font.Medium
    }
}

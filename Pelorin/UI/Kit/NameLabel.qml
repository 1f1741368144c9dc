import QtQuick

// The small capsule with an app's name shown above a hovered icon.
Rectangle {
    id: root

    property string name
    property bool dark: false

    implicitWidth: label.implicitWidth + 20
    implicitHeight: Math.ceil(label.implicitHeight + 9)
    radius: height / 2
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

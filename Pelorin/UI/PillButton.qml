import QtQuick
import QtQuick.Controls
import Pelorin.UI

// A capsule button: prominent, a white label on the colour; otherwise the label in the colour on
// a faint capsule of it. It shrinks a little while pressed.
AbstractButton {
    id: root

    property string systemImage
    property bool prominent: false
    property color tint: SettingsTheme.accent

    implicitHeight: 26
    implicitWidth: label.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : Looks.disabledOpacity

    scale: pressed ? 0.95 : 1
    Behavior on scale {
        SpringAnimation { spring: 6; damping: 0.45 }
    }

    background: Rectangle {
        radius: height / 2
        gradient: Gradient {
            GradientStop {
                position: 0
                color: root.prominent ? Qt.lighter(root.tint, root.hovered ? 1.2 : 1.12)
                                      : Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.hovered ? 0.18 : 0.11)
            }
            GradientStop {
                position: 1
                color: root.prominent ? Qt.lighter(root.tint, root.hovered ? 1.05 : 1)
                                      : Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.hovered ? 0.18 : 0.11)
            }
        }
        border.width: root.visualFocus ? 2 : 0
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.5)
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5
            SymbolIcon {
                visible: root.systemImage.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: root.systemImage
                color: root.prominent ? "white" : root.tint
                size: 13
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                color: root.prominent ? "white" : root.tint
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
}

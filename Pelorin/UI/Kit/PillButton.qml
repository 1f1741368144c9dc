import QtQuick
import QtQuick.Controls
import Pelorin.UI

// A capsule button. Its colour is `tint` when given, else the settings accent. Prominent: a white
// label on a gradient of the colour, a little brighter under the pointer; otherwise the label in
// the colour on a faint capsule of it, a little stronger under the pointer. It shrinks a little
// while pressed and always keeps the width its title needs.
AbstractButton {
    id: root

    property string title
    property string systemImage
    property bool prominent: false
    // A colour, or undefined for the settings accent.
    property var tint
    property color accent: SettingsAccent.color
    readonly property color color: tint === undefined || tint === null ? accent : tint
    // The pointer is over the button (eased, unlike `hovered`).
    property real hoverAmount: hovered ? 1 : 0
    Behavior on hoverAmount {
        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
    }

    text: title
    implicitHeight: 26
    implicitWidth: label.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    // Not the look the settings pages ask of it, but a button that looks enabled while it is
    // not would mislead.
    opacity: enabled ? 1 : Looks.disabledOpacity

    background: PressScale {
        pressed: root.pressed
        Rectangle {
            width: root.width
            height: root.height
            radius: height / 2
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: root.prominent ? Qt.lighter(root.color, 1.12 + 0.05 * root.hoverAmount)
                                          : Qt.rgba(root.color.r, root.color.g, root.color.b, 0.11 + 0.07 * root.hoverAmount)
                }
                GradientStop {
                    position: 1
                    color: root.prominent ? Qt.lighter(root.color, 1 + 0.05 * root.hoverAmount)
                                          : Qt.rgba(root.color.r, root.color.g, root.color.b, 0.11 + 0.07 * root.hoverAmount)
                }
            }
            border.width: root.visualFocus ? 2 : 0
            border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.5)
        }
    }

    contentItem: PressScale {
        pressed: root.pressed
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Item {
            width: root.availableWidth
            height: root.availableHeight
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 5
                SymbolIcon {
                    visible: root.systemImage.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.systemImage
                    color: root.prominent ? "white" : root.color
                    size: 13
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.text
                    textFormat: Text.PlainText
                    color: root.prominent ? "white" : root.color
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}

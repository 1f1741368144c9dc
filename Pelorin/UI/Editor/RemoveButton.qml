import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The round "minus" that takes an entry out of a list.
AbstractButton {
    id: root

    implicitWidth: 20
    implicitHeight: 20
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: qsTr("Remove")

    contentItem: SymbolIcon {
        name: "minus.circle.fill"
        color: root.hovered || root.visualFocus ? Qt.rgba(0, 0, 0, 0.65) : SettingsTheme.secondaryText
        size: 17
    }
}

import QtQuick
import Pelorin.UI

// The title row at the top of every details popover: the symbol in the tint, the title, and an
// optional control at the trailing end.
Item {
    id: root

    property string title
    property string symbol
    property color tint: "grey"
    property bool dark: false
    // The trailing control; none for most popovers.
    default property alias trailing: trailingHolder.data

    implicitHeight: Math.max(titleText.implicitHeight, trailingHolder.childrenRect.height)

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            size: 16
            color: root.tint
        }
        Text {
            id: titleText
            objectName: "headerTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            color: root.dark ? "white" : "black"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    Item {
        id: trailingHolder
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}

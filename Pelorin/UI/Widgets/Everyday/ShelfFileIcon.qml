import QtQuick
import Pelorin.UI

// A shelved file's icon from the icon theme, or the symbol of its kind where the theme has none.
Item {
    id: root

    // The file as `ShelfFace` gives it.
    property var file
    // The symbol's colour.
    property color color: "black"

    readonly property bool hasIcon: root.file ? root.file.hasIcon : false

    Loader {
        anchors.fill: parent
        active: root.hasIcon
        sourceComponent: AppIconPicture {
            icon: root.file.icon
        }
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: !!root.file && !root.hasIcon
        name: root.file ? root.file.symbol : "doc.text"
        size: 0.8 * Math.min(root.width, root.height)
        color: root.color
    }
}

import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// One app of a mode: its icon (none when it has none), its name, and a button that takes it out.
RowLayout {
    id: root

    property string bundleID
    property string name
    property string icon

    signal remove()

    spacing: 10

    Image {
        visible: root.icon.length > 0
        source: root.icon
        sourceSize: Qt.size(44, 44)
        Layout.preferredWidth: 22
        Layout.preferredHeight: 22
        fillMode: Image.PreserveAspectFit
        asynchronous: false
    }
    Text {
        text: root.name
        textFormat: Text.PlainText
        color: SettingsTheme.primaryText
        font.pixelSize: 13
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    RemoveButton {
        objectName: "removeApp:" + root.bundleID
        onClicked: root.remove()
    }
}

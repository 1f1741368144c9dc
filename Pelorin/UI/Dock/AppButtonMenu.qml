import QtQuick
import Pelorin.UI

// The context menu of an app button: its own window at the pointer, built when it opens.
Item {
    id: root

    required property DockViewModel dock
    required property string bundleID
    property bool inMode: true

    function popup() {
        model.popup()
    }

    AppButtonMenuModel {
        id: model
        dock: root.dock
        bundleID: root.bundleID
        inMode: root.inMode
    }
}

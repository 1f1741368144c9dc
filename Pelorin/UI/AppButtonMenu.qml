import QtQuick
import Pelorin.UI

// The context menu of an app button.
Item {
    required property DockViewModel dock
    required property string bundleID
    property bool inMode: true

    function popup() {
    }
}

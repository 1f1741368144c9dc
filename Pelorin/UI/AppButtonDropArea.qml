import QtQuick
import Pelorin.UI

// What an app button takes when something is dropped on it.
DropArea {
    required property DockViewModel dock
    required property string bundleID
    property bool inMode: true
    // A drag that the button would take is over it.
    readonly property bool dropTarget: containsDrag
}

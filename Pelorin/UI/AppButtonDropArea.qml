import QtQuick
import Pelorin.UI

// What an app button takes when something is dropped on it: files open with its app, and an app
// button of the dock moves next to it in the current mode. Anything else is refused.
DropArea {
    id: area

    required property DockViewModel dock
    required property string bundleID
    property bool inMode: true
    // A drag that the button would take is over it.
    readonly property bool dropTarget: containsDrag

    AppButtonDropTarget {
        id: target
        dock: area.dock
        bundleID: area.bundleID
        inMode: area.inMode
    }

    onEntered: drag => {
        drag.accepted = target.accepts(drag.formats, drag.urls)
    }
    onDropped: drop => {
        const app = drop.formats.indexOf(target.appType) >= 0
            ? drop.getDataAsString(target.appType) : ""
        if (!target.drop(drop.formats, drop.urls, app, drop.x, drop.y)) {
            drop.accepted = false
            return
        }
        // A copy, so that a source that offers to move never deletes what it gave.
        if (drop.supportedActions & Qt.CopyAction)
            drop.accept(Qt.CopyAction)
        else
            drop.acceptProposedAction()
    }
}

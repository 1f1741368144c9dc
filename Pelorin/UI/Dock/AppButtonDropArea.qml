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

    // What is dropped is taken as a copy where the source allows it, so that a source that
    // offers to move never deletes what it gave.
    function take(event) {
        event.accept(event.supportedActions & Qt.CopyAction ? Qt.CopyAction : event.proposedAction)
    }

    onEntered: drag => {
        if (target.accepts(drag.formats, drag.urls))
            area.take(drag)
        else
            drag.accepted = false
    }
    onPositionChanged: drag => area.take(drag)
    // Where the drop fell is told in the button's coordinates: the area reaches beyond it.
    onDropped: drop => {
        const app = drop.formats.indexOf(target.appType) >= 0
            ? drop.getDataAsString(target.appType) : ""
        if (target.drop(drop.formats, drop.urls, app, drop.x + area.x, drop.y + area.y))
            area.take(drop)
        else
            drop.accepted = false
    }
}

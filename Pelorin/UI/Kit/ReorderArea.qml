import QtQuick

// Lets a row of a list of equal rows be dragged to another place. It lies under the row's own
// controls, so they keep their clicks; a press that moves less than a few pixels is a click.
// While dragging, `marker.dropLine` is the offset the row would go to.
MouseArea {
    id: area

    // The row's index, the number of rows, the distance from one row's top to the next, and the
    // item the rows are laid out in from its top.
    property int index
    property int count
    property real pitch
    property Item list
    // What shows where the row would go: an item with a `dropLine` property (the list itself by
    // default).
    property Item marker: list

    readonly property bool dragging: moving
    property bool moving: false
    property bool moved: false
    property real startY: 0

    signal moveRequested(int from, int toOffset)
    signal tapped()

    preventStealing: true
    cursorShape: moving ? Qt.ClosedHandCursor : Qt.ArrowCursor

    function offsetAt(mouse) {
        const y = area.mapToItem(area.list, mouse.x, mouse.y).y
        return Math.max(0, Math.min(area.count, Math.round(y / area.pitch)))
    }

    onPressed: (mouse) => {
        startY = mouse.y
        moving = false
        moved = false
    }
    onPositionChanged: (mouse) => {
        if (!pressed || !list || pitch <= 0)
            return
        if (!moving && Math.abs(mouse.y - startY) < 6)
            return
        moving = true
        moved = true
        if (marker)
            marker.dropLine = offsetAt(mouse)
    }
    onReleased: (mouse) => {
        if (!moving)
            return
        moving = false
        if (marker)
            marker.dropLine = -1
        area.moveRequested(area.index, offsetAt(mouse))
    }
    onCanceled: {
        moving = false
        if (marker)
            marker.dropLine = -1
    }
    onClicked: {
        if (!moved)
            area.tapped()
    }
}

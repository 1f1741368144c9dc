import QtQuick
import Pelorin.UI

// A dock item of the mode section that rises out of the screen edge when it first shows, after
// its place in the arrival order, and sinks back into it when its list removes it (the list's
// remove transition drives `departure`). Only the drawing moves: its place in the row is taken
// at once.
Item {
    id: entrance

    required property DockViewModel dock
    // What arrives: 0 an app button, 1 a widget card (DockArrival::Item).
    property int kind: 0
    property int arrivalIndex: 0

    // 0 while hidden, 1 once arrived (the spring may pass it a little).
    property real arrival: 0
    // 0 until the item leaves, 1 once it has left.
    property real departure: 0

    readonly property bool reduced: dock.reduceMotion
    readonly property point anchor: DockArrival.anchor(dock.position)
    readonly property point towardEdge: DockArrival.towardEdge(dock.position, 1)
    readonly property real travel: DockArrival.travel(kind, dock.iconSize)
    readonly property real sink: DockArrival.departureOffset(kind, dock.iconSize)
    readonly property real shown: Math.max(0, Math.min(1, arrival))
    readonly property real grow: reduced ? 1 : (0.6 + 0.4 * arrival) * (1 - 0.4 * departure)
    readonly property real shift: reduced ? 0 : travel * (1 - arrival) + sink * departure

    // The item it shows is its only child, at its origin.
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    opacity: shown * (1 - departure)

    transform: [
        Scale {
            origin.x: entrance.anchor.x * entrance.width
            origin.y: entrance.anchor.y * entrance.height
            xScale: entrance.grow
            yScale: entrance.grow
        },
        Translate {
            x: entrance.towardEdge.x * entrance.shift
            y: entrance.towardEdge.y * entrance.shift
        }
    ]

    Behavior on arrival {
        enabled: !entrance.reduced
        DockSpring {
            response: 0.36
            dampingFraction: 0.74
            epsilon: 0.002
        }
    }

    NumberAnimation {
        id: fadeIn
        target: entrance
        property: "arrival"
        to: 1
        duration: 180
        easing.type: Easing.OutQuad
    }

    Timer {
        id: delay
        interval: Math.round(1000 * DockArrival.arrivalDelay(entrance.arrivalIndex, false))
        onTriggered: entrance.arrival = 1
    }

    Component.onCompleted: {
        if (reduced)
            fadeIn.start()
        else if (delay.interval > 0)
            delay.start()
        else
            arrival = 1
    }
}

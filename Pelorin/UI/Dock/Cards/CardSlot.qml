import QtQuick
import Pelorin.UI

// The dock cards beside the dock bar: every card whose source holds a value, all at once, in the
// fixed order of `kinds`, a row over a bottom dock and a column beside a side dock (the dock view
// places the slot and the bar; CardSlotModel says on which side). Each card arrives out of the
// dock's edge and sinks back into it; the others make room with a spring. The slot keeps no
// state of its own: the sources decide when a card comes and goes.
//
// The contract of a card view (UndoCard.qml is one):
// - `property DockViewModel dock`: given by the slot; the card reads its source through it.
// - `property string cardKey`: given by the slot, the identity the card shows. A card keeps
//   showing that value while it leaves after its source moved on. Empty: the card follows its
//   source.
// - `property bool hovered`: set by the slot while the pointer rests on the card; the card writes
//   it to its source's hover flag (only while the source still holds the card's value).
// - `readonly property bool shown`, `readonly property string key`: whether the source holds a
//   value and its identity, as the card's model (a DockCardModel) says in `wanted`/`wantedKey`.
// - Its buttons call the source's operations; its frame is a DockBackground with radius 20 and
//   the card's colour as `tint`.
Item {
    id: slot

    required property DockViewModel dock

    // The card kinds in the order they stand, one line each: recap, suggestion, held alert,
    // ping, context, digest, undo. Each line names the card's view and a model of its kind
    // without a key (below), which follows the source and says when the card is wanted; views
    // are made only for the cards that show. To add a card, add its view (with the properties
    // above), its model here and its line in that order, e.g.
    // { kind: "suggestion", view: "SuggestionCard.qml", source: suggestionSource }.
    readonly property var kinds: [
        { kind: "recap", view: "RecapCard.qml", source: recapSource },
        { kind: "suggestion", view: "SuggestionCard.qml", source: suggestionSource },
        { kind: "held", view: "HeldCard.qml", source: heldSource },
        { kind: "ping", view: "PingCard.qml", source: pingSource },
        { kind: "context", view: "ContextCard.qml", source: contextSource },
        { kind: "digest", view: "DigestCard.qml", source: digestSource },
        { kind: "undo", view: "UndoCard.qml", source: undoSource },
    ]

    RecapCardModel { id: recapSource; dock: slot.dock }
    SuggestionCardModel { id: suggestionSource; dock: slot.dock }
    HeldCardModel { id: heldSource; dock: slot.dock }
    PingCardModel { id: pingSource; dock: slot.dock }
    ContextCardModel { id: contextSource; dock: slot.dock }
    DigestCardModel { id: digestSource; dock: slot.dock }
    UndoCardModel { id: undoSource; dock: slot.dock }

    readonly property string position: dock.position
    readonly property bool column: cards.inColumn(position)
    // Whether the cards stand before the bar (above it, to its left) rather than after it.
    readonly property bool cardsFirst: cards.cardsFirst(position)
    // Whether any card is drawn: arriving, shown or leaving.
    readonly property bool present: places.count > 0
    // The cards' frames where they rest, in the slot's own coordinates, for the panel's shape.
    property var rects: []
    // The length of the cards that take room, and the thickest card's thickness.
    property real length: 0
    property real crossSize: 0
    readonly property bool animated: look.compositing && !dock.reduceMotion

    implicitWidth: present ? (column ? crossSize : length) : 0
    implicitHeight: present ? (column ? length : crossSize) : 0

    CardSlotModel {
        id: cards
    }

    DockBackgroundModel {
        id: look
        dock: slot.dock
    }

    function refresh() {
        const present = []
        for (const line of slot.kinds) {
            if (line.source.wanted)
                present.push({ kind: line.kind, key: line.source.wantedKey, view: line.view })
        }
        cards.update(present)
    }

    Component.onCompleted: {
        for (const line of slot.kinds)
            line.source.changed.connect(slot.refresh)
        slot.refresh()
    }

    // Lays the cards that take room one after the other, 10 apart, centred across; a leaving
    // card keeps its place while the others close up.
    function layout() {
        let cross = 0
        for (let i = 0; i < places.count; ++i) {
            const place = places.itemAt(i)
            if (place && place.card && (!place.leaving || cross === 0))
                cross = Math.max(cross, column ? place.card.implicitWidth : place.card.implicitHeight)
        }
        let offset = 0
        const found = []
        for (let i = 0; i < places.count; ++i) {
            const place = places.itemAt(i)
            if (!place || !place.card || place.leaving)
                continue
            const along = column ? place.card.implicitHeight : place.card.implicitWidth
            const across = column ? place.card.implicitWidth : place.card.implicitHeight
            const x = column ? (cross - across) / 2 : offset
            const y = column ? offset : (cross - across) / 2
            place.moveTo(x, y)
            found.push(Qt.rect(x, y, place.card.implicitWidth, place.card.implicitHeight))
            offset += along + 10
        }
        crossSize = cross
        length = Math.max(0, offset - 10)
        rects = found
    }

    Repeater {
        id: places
        objectName: "cards"
        model: cards
        onCountChanged: Qt.callLater(slot.layout)

        delegate: Item {
            id: place
            required property string kind
            required property string key
            required property string view
            required property bool leaving

            readonly property Item card: loader.item
            // 0 while hidden, 1 once arrived (the spring may pass it a little); 0 until the card
            // leaves, 1 once it has left.
            property real arrival: slot.animated ? 0 : 1
            property real departure: 0
            // Placed once: later moves spring.
            property bool placed: false

            objectName: leaving ? "" : "card:" + kind
            width: card ? card.implicitWidth : 0
            height: card ? card.implicitHeight : 0
            z: leaving ? 0 : 1

            function moveTo(x, y) {
                if (!placed) {
                    place.x = x
                    place.y = y
                    placed = true
                    return
                }
                place.x = x
                place.y = y
            }
            Behavior on x {
                enabled: place.placed && slot.animated
                DockSpring { response: 0.45; dampingFraction: 0.78; precision: 0.25 }
            }
            Behavior on y {
                enabled: place.placed && slot.animated
                DockSpring { response: 0.45; dampingFraction: 0.78; precision: 0.25 }
            }

            readonly property point anchor: DockArrival.anchor(slot.position)
            readonly property point towardEdge: DockArrival.towardEdge(slot.position, 1)
            readonly property real grow: (0.6 + 0.4 * arrival) * (1 - 0.15 * departure)
            readonly property real shift: 24 * (1 - arrival) + 12 * departure

            Loader {
                id: loader
                anchors.fill: parent
                opacity: Math.max(0, Math.min(1, place.arrival)) * (1 - place.departure)
                transform: [
                    Scale {
                        origin.x: place.anchor.x * loader.width
                        origin.y: place.anchor.y * loader.height
                        xScale: place.grow
                        yScale: place.grow
                    },
                    Translate {
                        x: place.towardEdge.x * place.shift
                        y: place.towardEdge.y * place.shift
                    }
                ]
                Component.onCompleted: setSource(place.view, { dock: slot.dock, cardKey: place.key })
                onLoaded: slot.layout()
            }
            Connections {
                target: place.card
                function onImplicitWidthChanged() { slot.layout() }
                function onImplicitHeightChanged() { slot.layout() }
            }

            HoverHandler {
                id: hover
            }
            Binding {
                target: place.card
                property: "hovered"
                value: hover.hovered && !place.leaving
                when: place.card !== null
            }

            SequentialAnimation {
                id: arrive
                PauseAnimation { duration: 250 }
                DockSpring {
                    target: place
                    property: "arrival"
                    to: 1
                    response: 0.5
                    dampingFraction: 0.72
                    epsilon: 0.002
                }
            }
            NumberAnimation {
                id: depart
                target: place
                property: "departure"
                to: 1
                duration: 200
                easing.type: Easing.InQuad
                onFinished: cards.remove(place.kind, place.key)
            }

            onLeavingChanged: {
                slot.layout()
                if (!leaving) {
                    depart.stop()
                    departure = 0
                } else if (slot.animated) {
                    depart.start()
                } else {
                    Qt.callLater(cards.remove, place.kind, place.key)
                }
            }
            Component.onCompleted: {
                if (slot.animated)
                    arrive.start()
            }
        }
    }
}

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
//   source, as the slot's watcher of that kind (never shown).
// - `property bool hovered`: set by the slot while the pointer rests on the card; the card writes
//   it to its source's hover flag (only while the source still holds the card's value).
// - `readonly property bool shown`: whether the source holds a value (a card is wanted).
// - `readonly property string key`: the identity of that value; a new one replaces the card.
// - Its buttons call the source's operations; its frame is a DockBackground with radius 20 and
//   the card's colour as `tint`.
Item {
    id: slot

    required property DockViewModel dock

    // The card kinds in the order they stand, one line each. To add a card, add its view (with
    // the properties above) and its line here.
    readonly property var kinds: [
        { kind: "undo", view: "UndoCard.qml" },
    ]

    readonly property string position: dock.position
    readonly property bool column: cards.inColumn(position)
    // Whether the cards stand before the bar (above it, to its left) rather than after it.
    readonly property bool cardsFirst: cards.cardsFirst(position)
    // Whether any card is drawn, arriving, shown or leaving.
    readonly property bool present: live > 0
    property int live: 0
    // The cards' frames in the slot's own coordinates, for the panel's shape.
    property var rects: []
    readonly property real crossSize: measured
    property real measured: 0
    readonly property bool animated: look.compositing && !dock.reduceMotion

    implicitWidth: present ? (column ? crossSize : list.contentWidth) : 0
    implicitHeight: present ? (column ? list.contentHeight : crossSize) : 0

    CardSlotModel {
        id: cards
    }

    DockBackgroundModel {
        id: look
        dock: slot.dock
    }

    function refresh() {
        const present = []
        for (let i = 0; i < watchers.count; ++i) {
            const watcher = watchers.itemAt(i)
            const card = watcher ? watcher.item : null
            if (card && card.shown)
                present.push({ kind: slot.kinds[i].kind, key: card.key, view: slot.kinds[i].view })
        }
        cards.update(present)
    }

    function measure() {
        let cross = 0
        const found = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child || !child.card)
                continue
            cross = Math.max(cross, column ? child.card.implicitWidth : child.card.implicitHeight)
            const r = child.card.mapToItem(slot, 0, 0, child.card.width, child.card.height)
            found.push(Qt.rect(r.x, r.y, r.width, r.height))
        }
        measured = cross
        rects = found
    }

    // One unkeyed view of each kind tells whether its source holds a value.
    Repeater {
        id: watchers
        model: slot.kinds

        Loader {
            required property var modelData
            visible: false
            Component.onCompleted: setSource(modelData.view, { dock: slot.dock })
            onLoaded: {
                item.shownChanged.connect(slot.refresh)
                item.keyChanged.connect(slot.refresh)
                slot.refresh()
            }
        }
    }

    ListView {
        id: list
        objectName: "cards"
        anchors.fill: parent
        orientation: slot.column ? ListView.Vertical : ListView.Horizontal
        spacing: 10
        interactive: false
        model: cards

        onContentWidthChanged: slot.measure()
        onContentHeightChanged: slot.measure()

        delegate: Item {
            id: place
            required property string kind
            required property string key
            required property string view

            readonly property Item card: loader.item
            // 0 while hidden, 1 once arrived (the spring may pass it a little); 0 until the card
            // leaves, 1 once it has left.
            property real arrival: slot.animated ? 0 : 1
            property real departure: 0

            objectName: "card:" + kind
            width: slot.column ? list.width : (card ? card.implicitWidth : 0)
            height: slot.column ? (card ? card.implicitHeight : 0) : list.height
            z: 1 - departure

            readonly property point anchor: DockArrival.anchor(slot.position)
            readonly property point towardEdge: DockArrival.towardEdge(slot.position, 1)
            readonly property real grow: (0.6 + 0.4 * arrival) * (1 - 0.15 * departure)
            readonly property real shift: 24 * (1 - arrival) + 12 * departure

            Loader {
                id: loader
                width: item ? item.implicitWidth : 0
                height: item ? item.implicitHeight : 0
                x: (place.width - width) / 2
                y: (place.height - height) / 2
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
                onLoaded: slot.measure()
                onWidthChanged: slot.measure()
                onHeightChanged: slot.measure()
            }

            HoverHandler {
                id: hover
            }
            Binding {
                target: loader.item
                property: "hovered"
                value: hover.hovered && place.departure === 0
                when: loader.item !== null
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

            onXChanged: slot.measure()
            onYChanged: slot.measure()
            Component.onCompleted: {
                ++slot.live
                if (slot.animated)
                    arrive.start()
            }
            Component.onDestruction: {
                --slot.live
                Qt.callLater(slot.measure)
            }
        }

        remove: Transition {
            NumberAnimation {
                property: "departure"
                to: 1
                duration: slot.animated ? 200 : 0
                easing.type: Easing.InQuad
            }
        }
        displaced: Transition {
            DockSpring {
                properties: "x,y"
                response: slot.animated ? 0.45 : 0.001
                dampingFraction: 0.78
                precision: 0.25
            }
        }
    }
}

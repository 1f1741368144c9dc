import QtQuick
import Pelorin.UI

// The current mode's desktop widgets: cards in columns from a top corner of the panel, which the
// user drags to another place within it. A card stays the same view for as long as it is on the
// desktop; cards glide to new places, arrive and leave with a fade. Tells the panel where its
// cards are (`cardAreas`), so only they take clicks and show.
Item {
    id: root

    required property DesktopWidgetsModel desktop
    readonly property DesktopWidgetsCards cards: desktop.cards

    // Each card, in this item's coordinates.
    property var cardAreas: []
    // The corner radius of the cards' shape.
    readonly property real cardRadius: 16

    // The translation of a drag under way, in window coordinates.
    property point drag: Qt.point(0, 0)
    readonly property point shownOffset: desktop.clamped(Qt.point(desktop.offset.x + drag.x,
                                                                  desktop.offset.y + drag.y),
                                                         Qt.size(width, height),
                                                         Qt.size(cards.stack.width,
                                                                 cards.stack.height))

    // Given its size: from then on the cards and the stack glide to new places. Before, they
    // just take them.
    property bool sized: false
    onWidthChanged: {
        if (width > 0 && height > 0)
            Qt.callLater(() => root.sized = true)
        updateAreas()
    }
    onHeightChanged: updateAreas()

    Binding {
        target: root.cards
        property: "container"
        value: Qt.size(root.width, root.height)
    }

    function updateAreas() {
        const areas = []
        for (let i = 0; i < repeater.count; ++i) {
            const card = repeater.itemAt(i)
            if (!card || card.width <= 0 || card.height <= 0)
                continue
            // Where the card stands once it has arrived, whatever its entrance scale.
            areas.push(Qt.rect(stack.x + card.x, stack.y + card.y, card.width, card.height))
        }
        if (JSON.stringify(areas) !== JSON.stringify(cardAreas))
            cardAreas = areas
    }

    WidgetContext {
        id: cardContext
        place: root.desktop
        modeID: root.desktop.modeID
        cardHeight: root.desktop.cardHeight
        vertical: false
        isPreview: false
        onDesktop: true
        // As on a dock at that edge: details open beside the card, away from the corner.
        position: root.desktop.left ? "left" : "right"
    }

    // The whole panel, moved by the stack's offset.
    Item {
        id: stack

        width: root.width
        height: root.height
        x: root.shownOffset.x
        y: root.shownOffset.y
        onXChanged: root.updateAreas()
        onYChanged: root.updateAreas()

        // Choosing the other corner glides the stack back to it.
        Behavior on x {
            enabled: root.sized && !dragHandler.active
            DockSpring { response: 0.5; dampingFraction: 0.85; precision: 0.5 }
        }
        Behavior on y {
            enabled: root.sized && !dragHandler.active
            DockSpring { response: 0.5; dampingFraction: 0.85; precision: 0.5 }
        }

        Repeater {
            id: repeater
            model: root.cards

            Item {
                id: slot
                objectName: "desktopCard:" + key

                required property string key
                required property string kind
                required property string size
                required property bool leaving
                required property rect place

                x: place.x
                y: place.y
                width: card.implicitWidth
                height: card.implicitHeight
                enabled: !leaving
                onXChanged: root.updateAreas()
                onYChanged: root.updateAreas()
                onWidthChanged: root.updateAreas()
                onHeightChanged: root.updateAreas()
                Component.onDestruction: Qt.callLater(root.updateAreas)

                Behavior on x {
                    enabled: root.sized
                    DockSpring { response: 0.4; dampingFraction: 0.8; precision: 0.5 }
                }
                Behavior on y {
                    enabled: root.sized
                    DockSpring { response: 0.4; dampingFraction: 0.8; precision: 0.5 }
                }

                // Cards arrive with a fade and, unless motion is reduced, grow from 0.88; they
                // leave the same way back, and go once faded out.
                transformOrigin: root.desktop.left ? Item.TopLeft : Item.TopRight
                opacity: 0
                scale: root.desktop.reduceMotion ? 1 : 0.88
                function settle() {
                    if (leaving && opacity <= 0) {
                        root.cards.forget(key)
                        return
                    }
                    opacity = leaving ? 0 : 1
                    scale = leaving && !root.desktop.reduceMotion ? 0.88 : 1
                }
                // Gone in any case once the fade has had its time.
                Timer {
                    running: slot.leaving
                    interval: 1500
                    onTriggered: root.cards.forget(slot.key)
                }
                Component.onCompleted: {
                    settle()
                    root.updateAreas()
                }
                onLeavingChanged: settle()
                onOpacityChanged: if (leaving && opacity <= 0) root.cards.forget(key)
                Behavior on opacity { DockSpring { response: 0.4; dampingFraction: 0.8 } }
                Behavior on scale { DockSpring { response: 0.4; dampingFraction: 0.8 } }

                WidgetCard {
                    id: card
                    item: ({ kind: slot.kind, size: slot.size })
                    context: cardContext
                }
            }
        }

        DragHandler {
            id: dragHandler
            target: null
            dragThreshold: root.desktop.dragThreshold
            onTranslationChanged: {
                if (active)
                    root.drag = Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x,
                                         centroid.scenePosition.y - centroid.scenePressPosition.y)
            }
            onActiveChanged: {
                if (!active) {
                    root.desktop.endDrag(root.drag, Qt.size(root.width, root.height),
                                         Qt.size(root.cards.stack.width, root.cards.stack.height))
                    root.drag = Qt.point(0, 0)
                }
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The current mode's desktop widgets: a stack of cards in a top corner of the panel, which the
// user drags to another place within it. Tells the panel where its cards are (`cardAreas`), so
// only they take clicks and show.
Item {
    id: root

    required property DesktopWidgetsModel desktop

    // Each card, in this item's coordinates.
    property var cardAreas: []
    // The corner radius of the cards' shape.
    readonly property real cardRadius: 16

    // The translation of a drag under way, in window coordinates.
    property point drag: Qt.point(0, 0)
    readonly property point shownOffset: desktop.clamped(Qt.point(desktop.offset.x + drag.x,
                                                                  desktop.offset.y + drag.y),
                                                         Qt.size(width, height),
                                                         Qt.size(stack.width, stack.height))

    function updateAreas() {
        const areas = []
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i)
            if (!card || card.width <= 0 || card.height <= 0)
                continue
            // Where the card stands once it has arrived, whatever its entrance scale.
            areas.push(Qt.rect(stack.x + column.x + card.x, stack.y + column.y + card.y,
                               card.width, card.height))
        }
        if (JSON.stringify(areas) !== JSON.stringify(cardAreas))
            cardAreas = areas
    }

    WidgetContext {
        id: cardContext
        place: root.desktop
        modeID: root.desktop.modeID
        cardHeight: 96
        vertical: false
        isPreview: false
        onDesktop: true
    }

    Item {
        id: stack

        width: column.width + 2 * root.desktop.padding
        height: column.height + 2 * root.desktop.padding
        x: root.desktop.left ? root.shownOffset.x : root.width - width + root.shownOffset.x
        y: root.shownOffset.y
        onXChanged: root.updateAreas()
        onYChanged: root.updateAreas()

        // Choosing the other corner glides the stack there (and back to the top).
        Behavior on x {
            enabled: !dragHandler.active
            DockSpring { response: 0.5; dampingFraction: 0.85; precision: 0.5 }
        }
        Behavior on y {
            enabled: !dragHandler.active
            DockSpring { response: 0.5; dampingFraction: 0.85; precision: 0.5 }
        }

        Column {
            id: column
            x: root.desktop.padding
            y: root.desktop.padding
            spacing: root.desktop.spacing

            Repeater {
                id: cards
                model: root.desktop.items

                WidgetCard {
                    id: card
                    required property var modelData
                    item: modelData
                    context: cardContext
                    x: root.desktop.left ? 0 : column.width - width
                    onXChanged: root.updateAreas()
                    onYChanged: root.updateAreas()
                    onWidthChanged: root.updateAreas()
                    onHeightChanged: root.updateAreas()
                    Component.onDestruction: Qt.callLater(root.updateAreas)

                    // Cards arrive with a fade and, unless motion is reduced, grow from 0.88.
                    transformOrigin: root.desktop.left ? Item.TopLeft : Item.TopRight
                    opacity: 0
                    scale: root.desktop.reduceMotion ? 1 : 0.88
                    Component.onCompleted: {
                        opacity = 1
                        scale = 1
                        root.updateAreas()
                    }
                    Behavior on opacity { DockSpring { response: 0.4; dampingFraction: 0.8 } }
                    Behavior on scale { DockSpring { response: 0.4; dampingFraction: 0.8 } }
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
                                         Qt.size(stack.width, stack.height))
                    root.drag = Qt.point(0, 0)
                }
            }
        }
    }

    onWidthChanged: updateAreas()
    onHeightChanged: updateAreas()
}

import QtQuick
import Pelorin.UI

// One section of the dock bar: its items in a row (a column on a side dock), after a divider
// unless it is the first section, or, in the islands look, on an island of its own. A section
// whose items are all still empty places takes no room.
Item {
    id: section

    required property DockViewModel dock
    property bool isFirst: false
    // Whether the dock's rules show this section.
    property bool shown: true
    default property alias content: items.data

    // The pointer came onto this section. Only the crossing is told: moves within it cost the
    // views nothing.
    signal pointerEntered()

    readonly property var style: dock.sectionStyle
    readonly property bool hasItems: items.implicitWidth > 0 && items.implicitHeight > 0
    // The items' length along the edge, without the divider and the padding.
    readonly property real itemsLength: dock.vertical ? items.implicitHeight : items.implicitWidth

    visible: shown && hasItems
    implicitWidth: stack.implicitWidth + 2 * (style.vertical ? style.paddingAcross : style.paddingAlong)
    implicitHeight: stack.implicitHeight + 2 * (style.vertical ? style.paddingAlong : style.paddingAcross)

    HoverHandler {
        onHoveredChanged: if (hovered) section.pointerEntered()
    }

    // The island's own background, made only in the islands look.
    Loader {
        anchors.fill: parent
        active: section.style.islands
        // Draws only: kept out of the walk over enabled items on each pointer move.
        enabled: false
        sourceComponent: DockBackground {
            dock: section.dock
            rimParent: section
        }
    }

    Grid {
        id: stack
        anchors.centerIn: parent
        rows: section.style.vertical ? -1 : 1
        columns: section.style.vertical ? 1 : -1
        spacing: section.style.itemSpacing
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        DockDivider {
            visible: !section.isFirst && !section.style.islands
            enabled: false
            length: section.style.dividerLength
            vertical: section.style.vertical
            dark: section.dock.dark
        }

        Grid {
            id: items
            rows: section.style.vertical ? -1 : 1
            columns: section.style.vertical ? 1 : -1
            spacing: section.style.itemSpacing
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter
        }
    }
}

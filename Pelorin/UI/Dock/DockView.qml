import QtQuick
import Pelorin.UI

// One dock bar: its sections along the screen edge (mode controls, the mode's apps, its widgets,
// the other running apps and the stack tiles while Pelorin is the whole dock, the verdict chip),
// in one bar or as islands, inside the panel's outer margins. What shows when, the sizes and the
// springs come from the dock's model.
Item {
    id: root

    required property DockViewModel dock
    readonly property var style: dock.sectionStyle
    readonly property bool vertical: dock.vertical
    readonly property bool islands: style.islands
    // How round the bar is; the panel shapes its window to the bar by it.
    readonly property real glassRadius: style.cornerRadius

    // The bar's margin around the sections, none in the islands look.
    readonly property int marginAlong: islands ? 0 : style.barMarginAlong
    readonly property int marginAcross: islands ? 0 : style.barMarginAcross
    readonly property real barWidth: sections.implicitWidth + 2 * (vertical ? marginAcross : marginAlong)
    readonly property real barHeight: sections.implicitHeight + 2 * (vertical ? marginAlong : marginAcross)
    // The bar's length along the edge.
    readonly property real length: vertical ? barHeight : barWidth
    // What keeps its size whatever the icons' size, measured for fitting the icons to the edge:
    // the mode controls, the empty text and the verdict chip. Nothing else of the layout goes
    // back into the fit, so a new icon size never asks for another.
    readonly property real controlsLength: controlsSection.itemsLength
    readonly property real emptyTextLength: vertical ? emptyText.implicitHeight : emptyText.implicitWidth
    readonly property real chipLength: verdictSection.itemsLength

    // The dock cards stand beside the bar, on the side facing the middle of the screen, 12 from
    // it: above a bottom dock, to the right of a left one, to the left of a right one.
    readonly property bool cardsFirst: cardSlot.cardsFirst
    readonly property real cardsExtent: cardSlot.present
        ? (vertical ? cardSlot.implicitWidth : cardSlot.implicitHeight) + 12 : 0
    // The room inside the margins: the bar and the cards, centred on each other across.
    readonly property real innerWidth: vertical ? barWidth + cardsExtent
                                                : Math.max(barWidth, cardSlot.implicitWidth)
    readonly property real innerHeight: vertical ? Math.max(barHeight, cardSlot.implicitHeight)
                                                 : barHeight + cardsExtent
    // Where the bar lies, and each card, in this view; the panel draws and takes clicks there.
    readonly property rect barRect: Qt.rect(bar.x, bar.y, bar.width, bar.height)
    readonly property var cardRects: cardSlot.rects.map(
        r => Qt.rect(r.x + cardSlot.x, r.y + cardSlot.y, r.width, r.height))
    readonly property real cardRadius: 20

    implicitWidth: innerWidth + dock.marginLeft + dock.marginRight
    implicitHeight: innerHeight + dock.marginTop + dock.marginBottom

    function measureFixed() {
        dock.measureFixed(controlsLength, emptyTextLength, chipLength)
    }
    // Once the bindings of this round have settled, and once for all three.
    onControlsLengthChanged: Qt.callLater(measureFixed)
    onEmptyTextLengthChanged: Qt.callLater(measureFixed)
    onChipLengthChanged: Qt.callLater(measureFixed)
    Component.onCompleted: measureFixed()

    // While the pointer is on the bar, the section under it keeps its place on screen when the
    // bar's length changes (a chip appears, a label widens, an app arrives): the bar grows away
    // from the pointer, and glides back to the middle once the pointer has left it.
    property real hold: 0
    property Item heldSection: null
    property real heldAt: 0
    // Where the held section starts along the edge in the panel, leaving the hold out.
    readonly property real heldSectionAt: heldSection ? unheldStart(heldSection) : 0
    readonly property real restingBarX: root.dock.marginLeft
        + (root.vertical && root.cardsFirst ? root.cardsExtent : 0)
        + ((root.vertical ? root.barWidth : root.innerWidth) - bar.width) / 2
    readonly property real restingBarY: root.dock.marginTop + (!root.vertical ? root.cardsExtent : 0)
        + ((root.vertical ? root.innerHeight : root.barHeight) - bar.height) / 2

    function unheldStart(section) {
        return vertical ? root.y + restingBarY + mask.y + sections.y + section.y
                        : root.x + restingBarX + mask.x + sections.x + section.x
    }
    // The hold that keeps the held section where it was, as far as the bar stays in the panel.
    function keepHeld() {
        const start = vertical ? root.y + restingBarY : root.x + restingBarX
        const room = root.parent ? (vertical ? root.parent.height : root.parent.width) : Infinity
        const length = vertical ? bar.height : bar.width
        hold = Math.max(-start, Math.min(heldAt - heldSectionAt, room - length - start))
    }
    onHeldSectionAtChanged: if (heldSection) keepHeld()
    // The pointer came onto a section: hold it where it is now. Moving within it, or over the
    // gaps between sections, changes nothing.
    function holdSection(section) {
        if (section === heldSection)
            return
        releaseHold.stop()
        heldAt = unheldStart(section) + hold
        heldSection = section
    }
    function releaseHeld() {
        heldSection = null
        if (hold !== 0)
            releaseHold.start()
    }
    NumberAnimation {
        id: releaseHold
        target: root
        property: "hold"
        to: 0
        duration: root.dock.reduceMotion ? 0 : 350
        easing.type: Easing.OutCubic
    }

    Item {
        id: bar
        objectName: "bar"
        // Centred on where the bar settles while its size springs there, unless held.
        x: root.restingBarX + (root.vertical ? 0 : root.hold)
        y: root.restingBarY + (root.vertical ? root.hold : 0)
        width: root.barWidth
        height: root.barHeight

        HoverHandler {
            id: barHover
            // Each section tells when the pointer comes onto it; the bar only when it leaves.
            onHoveredChanged: if (!hovered) root.releaseHeld()
        }

        Behavior on width {
            DockSpring {
                response: root.dock.springResponse
                dampingFraction: root.dock.springDamping
                precision: 0.25
            }
        }
        Behavior on height {
            DockSpring {
                response: root.dock.springResponse
                dampingFraction: root.dock.springDamping
                precision: 0.25
            }
        }

        // The bar's background, made only while the bar has one (not in the islands look).
        Loader {
            anchors.fill: parent
            active: !root.islands
            // Draws only. Qt Quick looks through every enabled item on each pointer move, so
            // what takes no input is kept out of that walk.
            enabled: false
            sourceComponent: DockBackground {
                dock: root.dock
                rimParent: bar
            }
        }

        ModeRipple {
            objectName: "ripple"
            anchors.fill: parent
            visible: !root.islands && progress < 1
            trigger: root.dock.ripple
            color: root.dock.modeColor
            vertical: root.vertical
            radius: root.glassRadius
            style: root.style
        }

        // While a mode switch plays, items that sink toward the edge are cut off a little past
        // the bar; otherwise nothing is clipped.
        Item {
            id: mask
            objectName: "switchMask"
            readonly property int overscan: root.style.switchOverscan
            clip: root.dock.switching && !root.islands
            x: root.vertical ? -overscan : 0
            y: root.vertical ? 0 : -overscan
            width: parent.width + (root.vertical ? 2 * overscan : 0)
            height: parent.height + (root.vertical ? 0 : 2 * overscan)

            // No move transition here: a positioner with one gives an item that shows again an
            // add transition instead, and with none it leaves the item where it last stood. A
            // section hides for a moment whenever its items are made anew (a mode's cards, the
            // apps after the empty text), so after a mode with no apps the widgets would stay
            // piled over the mode controls.
            Grid {
                id: sections
                anchors.centerIn: parent
                rows: root.vertical ? -1 : 1
                columns: root.vertical ? 1 : -1
                spacing: root.style.sectionSpacing
                horizontalItemAlignment: Grid.AlignHCenter
                verticalItemAlignment: Grid.AlignVCenter

                // 1. Mode controls.
                DockSection {
                    id: controlsSection
                    objectName: "section:modeControls"
                    dock: root.dock
                    onPointerEntered: root.holdSection(this)
                    isFirst: true

                    ModePill {
                        dock: root.dock
                    }
                    FocusButton {
                        dock: root.dock
                    }
                }

                // 2. The current mode's apps.
                DockSection {
                    objectName: "section:modeApps"
                    dock: root.dock
                    onPointerEntered: root.holdSection(this)

                    Text {
                        id: emptyText
                        objectName: "emptyText"
                        visible: root.dock.apps.count === 0
                        enabled: false
                        text: root.dock.emptyText
                        textFormat: Text.PlainText
                        color: root.dock.dark ? Qt.rgba(1, 1, 1, 0.6) : Qt.rgba(0, 0, 0, 0.5)
                        font.pixelSize: 12
                        leftPadding: root.vertical ? 0 : 8
                        rightPadding: leftPadding
                    }

                    ListView {
                        id: appList
                        objectName: "apps"
                        visible: count > 0
                        orientation: root.vertical ? ListView.Vertical : ListView.Horizontal
                        spacing: root.style.itemSpacing
                        interactive: false
                        // Every button is made, never only those in view.
                        cacheBuffer: 100000
                        width: root.vertical ? root.dock.iconSize : contentWidth
                        height: root.vertical ? contentHeight : root.dock.iconSize
                        model: root.dock.apps

                        delegate: Entrance {
                            id: appEntry
                            required property int index
                            required property string bundleID
                            required property string badge
                            required property string shortcut
                            required property url icon
                            required property bool running

                            dock: root.dock
                            kind: 0
                            arrivalIndex: index

                            AppButton {
                                dock: root.dock
                                bundleID: appEntry.bundleID
                                inMode: true
                                badge: appEntry.badge
                                row: root.dock.apps.ids
                                shortcut: appEntry.shortcut
                                icon: appEntry.icon
                                running: appEntry.running
                            }
                        }

                        remove: Transition {
                            id: leave
                            SequentialAnimation {
                                PauseAnimation {
                                    duration: root.dock.reduceMotion ? 0
                                        : Math.round(1000 * DockArrival.departureDelay(0, leave.ViewTransition.index))
                                }
                                NumberAnimation {
                                    property: "departure"
                                    to: 1
                                    duration: root.dock.reduceMotion ? 100 : 120
                                    easing.type: Easing.OutQuad
                                }
                            }
                        }
                        displaced: Transition {
                            DockSpring {
                                properties: "x,y"
                                response: root.dock.springResponse
                                dampingFraction: root.dock.springDamping
                                precision: 0.25
                            }
                        }
                    }
                }

                // 3. The mode's widgets; each card takes its place here.
                DockSection {
                    objectName: "section:widgets"
                    dock: root.dock
                    onPointerEntered: root.holdSection(this)
                    shown: root.dock.showsWidgets

                    Repeater {
                        model: root.dock.widgets

                        Entrance {
                            id: widgetEntry
                            required property string modelData
                            required property int index

                            objectName: "widget:" + modelData
                            dock: root.dock
                            kind: 1
                            arrivalIndex: root.dock.apps.count + index

                            WidgetCard {
                                item: ({ kind: widgetEntry.modelData,
                                         size: root.dock.widgetSizes[widgetEntry.modelData] || "medium" })
                                context: WidgetContext {
                                    place: root.dock
                                    modeID: root.dock.currentModeID
                                    cardHeight: root.dock.cardHeight
                                    vertical: root.vertical
                                    position: root.dock.position
                                }
                            }
                        }
                    }
                }

                // 4a. The other running apps, while Pelorin is the whole dock.
                DockSection {
                    objectName: "section:otherApps"
                    dock: root.dock
                    onPointerEntered: root.holdSection(this)
                    shown: root.dock.showsOtherApps

                    // Made only while the section shows.
                    Loader {
                        active: root.dock.showsOtherApps
                        sourceComponent: Grid {
                            rows: root.vertical ? -1 : 1
                            columns: root.vertical ? 1 : -1
                            spacing: root.style.itemSpacing
                            horizontalItemAlignment: Grid.AlignHCenter
                            verticalItemAlignment: Grid.AlignVCenter

                            Repeater {
                                model: root.dock.otherApps

                                Item {
                                    id: otherEntry
                                    required property string bundleID
                                    required property string badge
                                    required property url icon

                                    implicitWidth: otherButton.width
                                    implicitHeight: otherButton.height

                                    AppButton {
                                        id: otherButton
                                        dock: root.dock
                                        bundleID: otherEntry.bundleID
                                        inMode: false
                                        badge: otherEntry.badge
                                        row: root.dock.otherApps.ids
                                        icon: otherEntry.icon
                                        running: true
                                    }
                                }
                            }
                        }
                    }
                }

                // 4b. Downloads, the minimized windows and the Trash.
                DockSection {
                    objectName: "section:stackTiles"
                    dock: root.dock
                    onPointerEntered: root.holdSection(this)
                    shown: root.dock.showsStackTiles

                    // Made only while the section shows.
                    Loader {
                        active: root.dock.showsStackTiles
                        sourceComponent: Grid {
                            rows: root.vertical ? -1 : 1
                            columns: root.vertical ? 1 : -1
                            spacing: root.style.itemSpacing
                            horizontalItemAlignment: Grid.AlignHCenter
                            verticalItemAlignment: Grid.AlignVCenter

                            DownloadsTile {
                                dock: root.dock
                            }
                            Repeater {
                                model: root.dock.minimizedItems
                                MinimizedTile {
                                    required property var modelData
                                    dock: root.dock
                                    key: modelData.key
                                }
                            }
                            TrashTile {
                                dock: root.dock
                            }
                        }
                    }
                }

                // 5. The verdict on the front subject; the chip takes this place, one per key.
                DockSection {
                    id: verdictSection
                    objectName: "section:verdict"
                    dock: root.dock
                    onPointerEntered: root.holdSection(this)
                    shown: root.dock.showsVerdict

                    VerdictChip {
                        dock: root.dock
                    }
                }
            }
        }
    }

    CardSlot {
        id: cardSlot
        objectName: "cardSlot"
        dock: root.dock
        width: implicitWidth
        height: implicitHeight
        x: root.dock.marginLeft + (root.vertical
            ? (root.cardsFirst ? 0 : root.barWidth + 12)
            : (root.innerWidth - width) / 2)
        y: root.dock.marginTop + (root.vertical ? (root.innerHeight - height) / 2 : 0)
    }
}

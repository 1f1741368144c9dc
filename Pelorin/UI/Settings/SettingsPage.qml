import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The frame of a settings page: a scrolling column, at most 760 wide and centred, of the page's
// title and then the page itself. The page (made from `pageComponent` with `pageProperties`) is a
// Column whose children are its sections; each fades in and rises 14 points into place when the
// page first shows, one after another (the seventh and later together). Keyboard focus is dropped
// whenever the page comes on screen, so no field of it starts focused.
ScrollView {
    id: root

    property string title
    property Component pageComponent
    property var pageProperties: ({})
    // The page made from the component.
    readonly property Item page: holder.page
    // Whether the sections have been revealed; turns true once, on the first showing.
    property bool shown: false
    // Sections still on their way in.
    property int entering: 0
    // Every section is in place (what a screenshot waits for).
    readonly property bool settled: shown && entering === 0

    signal pageMade(Item page)

    // The delay of the section at position i, in milliseconds.
    function entranceDelay(i) { return Math.min(i, 6) * 40 }

    contentWidth: availableWidth
    clip: true
    focusPolicy: Qt.NoFocus
    background: null

    Item {
        id: frame
        width: root.availableWidth
        implicitHeight: column.y + column.height + 32

        Column {
            id: column
            readonly property real frameWidth: Math.min(frame.width, 760)
            x: (frame.width - frameWidth) / 2 + 32
            y: 40
            width: Math.max(0, frameWidth - 64)
            spacing: 22

            Text {
                objectName: "pageTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                color: SettingsTheme.primaryText
                font.pixelSize: 26
                font.bold: true
                leftPadding: 4
                rightPadding: 4
                topPadding: 6
                elide: Text.ElideRight
            }

            Item {
                id: holder
                property Item page: null
                width: parent.width
                height: page ? page.height : 0
            }
        }
    }

    Component {
        id: sectionEntrance

        Item {
            id: entrance
            property Item section
            property int delay: 0
            // 0 hidden, 1 in place (the spring may pass it a little).
            property real progress: 0
            property bool settled: false

            visible: false

            Behavior on progress {
                DockSpring {
                    id: spring
                    response: 0.45
                    dampingFraction: 0.85
                    precision: 0.002
                    onRunningChanged: {
                        if (!running && entrance.progress === 1 && !entrance.settled) {
                            entrance.settled = true
                            --root.entering
                        }
                    }
                }
            }
            Translate {
                id: rise
                y: 14 * (1 - entrance.progress)
            }
            // Holds the section's own opacity (a binding of the page's, say) only while it
            // enters, and gives it back afterwards.
            Binding {
                target: entrance.section
                property: "opacity"
                value: Math.max(0, Math.min(1, entrance.progress))
                when: !entrance.settled
            }
            Timer {
                interval: entrance.delay
                running: root.shown
                onTriggered: entrance.progress = 1
            }
            Component.onCompleted: section.transform.push(rise)
        }
    }

    function dropFocus() {
        const window = root.Window.window
        // Focusing the content item would hand the focus back to the same field (it is the
        // root scope's remembered focus), so the field itself lets go.
        if (window && window.active && window.activeFocusItem && window.activeFocusItem !== window.contentItem)
            window.activeFocusItem.focus = false
    }

    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (root.Window.window.visible)
                Qt.callLater(root.dropFocus)
        }
    }

    Component.onCompleted: {
        if (pageComponent) {
            const page = pageComponent.createObject(holder, pageProperties)
            if (page) {
                page.width = Qt.binding(function () { return holder.width })
                if (page.spacing !== undefined)
                    page.spacing = 22
                holder.page = page
                const sections = page.children
                entering = sections.length
                for (let i = 0; i < sections.length; ++i)
                    sectionEntrance.createObject(root, { section: sections[i], delay: entranceDelay(i) })
                root.pageMade(page)
            } else {
                console.warn("SettingsPage: the page could not be made:", pageComponent.errorString())
            }
        }
        Qt.callLater(root.dropFocus)
        shown = true
    }
}

import QtQuick
import QtTest
import Pelorin.UI

TestCase {
    id: test
    name: "SettingsKit"
    when: windowShown
    width: 700
    height: 500
    // The controls answer the pointer only when shown.
    visible: true

    Component {
        id: segmentsComponent
        Segments {
            id: segments
            property var written: []
            // Plays the model: stores what a click reports, unless told to refuse.
            property bool refuse: false
            onActivated: (value) => {
                written.push(value)
                if (!refuse)
                    selection = value
            }
        }
    }

    function test_segments_data() {
        return [
            { tag: "normal", compact: false, segment: 26, control: 30, padding: 13 },
            { tag: "compact", compact: true, segment: 22, control: 26, padding: 10 },
        ]
    }

    function test_segments(data) {
        const segments = createTemporaryObject(segmentsComponent, test, {
            options: ["small", "medium", "large"], selection: "huge", compact: data.compact,
            title: (value) => value.charAt(0).toUpperCase() + value.slice(1)
        })
        const knob = findChild(segments, "segmentsKnob")
        // A selection that is no option shows no knob.
        verify(!knob.visible)
        compare(segments.height, data.control)

        const medium = findChild(segments, "segment:Medium")
        compare(medium.height, data.segment)
        const label = medium.children[0]
        compare(medium.width, label.implicitWidth + 2 * data.padding)

        mouseClick(medium)
        compare(segments.written, ["medium"])
        verify(knob.visible)
        // The knob appeared in place: it did not slide from anywhere.
        compare(knob.x, medium.x + 2)
        compare(knob.width, medium.width)

        // Clicking the selected one writes it again; nothing moves.
        mouseClick(medium)
        compare(segments.written, ["medium", "medium"])
        compare(knob.x, medium.x + 2)

        // A refused click leaves the knob where the model says.
        segments.refuse = true
        mouseClick(findChild(segments, "segment:Large"))
        compare(segments.written, ["medium", "medium", "large"])
        compare(segments.selection, "medium")
        compare(knob.x, medium.x + 2)

        // A change made elsewhere moves the knob at once.
        segments.selection = "small"
        compare(knob.x, findChild(segments, "segment:Small").x + 2)
    }

    function test_segments_single_option() {
        const segments = createTemporaryObject(segmentsComponent, test, {
            options: [3], selection: 3
        })
        const only = findChild(segments, "segment:3")
        verify(findChild(segments, "segmentsKnob").visible)
        compare(segments.width, only.width + 4)
        compare(segments.height, only.height + 4)
    }

    Component {
        id: toggleComponent
        SettingsToggle {
            id: toggle
            property bool refuse: false
            property int reports: 0
            width: 400
            title: "Auto-hide"
            systemImage: "eye.slash"
            onToggled: (on) => {
                ++reports
                if (!refuse)
                    isOn = on
            }
        }
    }

    function test_toggle() {
        const toggle = createTemporaryObject(toggleComponent, test)
        const control = findChild(toggle, "toggleSwitch")
        mouseClick(control)
        compare(toggle.reports, 1)
        compare(toggle.isOn, true)
        compare(control.checked, true)

        // A refused change shows at once as the old value.
        toggle.refuse = true
        mouseClick(control)
        compare(toggle.reports, 2)
        compare(toggle.isOn, true)
        compare(control.checked, true)
        // …and the switch still follows the model afterwards.
        toggle.isOn = false
        compare(control.checked, false)
    }

    function test_disabled_toggle() {
        const toggle = createTemporaryObject(toggleComponent, test, { enabled: false })
        compare(toggle.opacity, 0.55)
        mouseClick(findChild(toggle, "toggleSwitch"))
        compare(toggle.reports, 0)
        compare(toggle.isOn, false)
        // Only the switch is off: the badge still bounces under the pointer.
        const badge = findChild(toggle, "rowBadge")
        const before = badge.hovered
        mouseMove(badge, badge.width / 2, badge.height / 2)
        tryCompare(badge, "hovered", !before)
    }

    Component {
        id: rowComponent
        SettingsRow {
            width: 300
            title: "Row"
            divider: true
        }
    }

    function test_row_divider_data() {
        return [
            { tag: "badge", systemImage: "bell", inset: 42 },
            { tag: "no badge", systemImage: "", inset: 0 },
        ]
    }

    function test_row_divider(data) {
        const row = createTemporaryObject(rowComponent, test, { systemImage: data.systemImage })
        const divider = findChild(row, "rowDivider")
        compare(divider.x, data.inset)
        compare(divider.width, row.width - data.inset)
        compare(findChild(row, "rowBadge").visible, data.systemImage.length > 0)
    }

    function test_row_long_status_grows() {
        const row = createTemporaryObject(rowComponent, test, { systemImage: "bell" })
        const before = row.height
        verify(before >= 52)
        row.status = "A note long enough to need several lines at this width, so the row must "
                   + "grow to show all of it rather than cutting it off at the end."
        tryVerify(() => row.height > before + 20)
        const status = findChild(row, "rowStatus")
        verify(status.lineCount > 1)
        verify(!status.truncated)
    }

    Component {
        id: badgeComponent
        IconBadge { systemImage: "bell"; tint: "red"; size: 40 }
    }

    function test_badge_bounces_on_every_entry() {
        const badge = createTemporaryObject(badgeComponent, test, { x: 100, y: 100 })
        const flips = createTemporaryObject(signalSpyComponent, test,
                                            { target: badge, signalName: "hoveredChanged" })
        for (let i = 0; i < 3; ++i) {
            mouseMove(badge, 20, 20)
            mouseMove(test, 5, 5)
        }
        tryCompare(flips, "count", 3)
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    Component {
        id: accentComponent
        Item {
            property alias pill: pill
            property alias tinted: tinted
            property alias toggle: toggle
            width: 300
            height: 200
            Column {
                PillButton { id: pill; title: "Follow" }
                PillButton { id: tinted; title: "Own"; tint: "green"; prominent: true }
                SettingsToggle { id: toggle; width: 300; title: "Switch" }
            }
        }
    }

    function test_accent() {
        const holder = createTemporaryObject(accentComponent, test)
        // Nothing above sets an accent: the desktop's.
        compare(holder.pill.color, holder.pill.accent)
        compare(holder.pill.SettingsAccent.color, holder.SettingsAccent.color)

        holder.SettingsAccent.color = "#ff6b5c"
        compare(holder.pill.color, Qt.color("#ff6b5c"))
        compare(holder.toggle.accent, Qt.color("#ff6b5c"))
        compare(holder.tinted.color, Qt.color("green"))
        // A new accent recolours the button in place.
        holder.SettingsAccent.color = "#3d85f7"
        compare(holder.pill.color, Qt.color("#3d85f7"))
    }

    Component {
        id: cardComponent
        SettingsCard {
            width: 320
            SettingsRow { title: "One" }
        }
    }

    function test_card_status_wraps() {
        const card = createTemporaryObject(cardComponent, test, {
            status: "A status that says quite a lot, more than one line of this card can hold, "
                  + "so it must wrap under the card."
        })
        const status = findChild(card, "cardStatus")
        verify(status.visible)
        verify(status.lineCount > 1)
        compare(status.width, card.width)
        const bare = createTemporaryObject(cardComponent, test)
        verify(!findChild(bare, "cardStatus").visible)
        verify(bare.height < card.height)
    }

    Component {
        id: pageComponent
        Column {
            property QtObject controller
            // A section that fades itself: the entrance must give that back.
            property bool dim: true
            Repeater {
                model: 9
                Rectangle { width: 50; height: 10; opacity: index === 0 && dim ? 0.5 : 1 }
            }
        }
    }

    Component {
        id: scaffoldComponent
        SettingsPage { width: 600; height: 400; title: "Dock" }
    }

    function test_page_entrance_delays_data() {
        return [
            { tag: "first", index: 0, delay: 0 },
            { tag: "second", index: 1, delay: 40 },
            { tag: "seventh", index: 6, delay: 240 },
            { tag: "ninth", index: 8, delay: 240 },
        ]
    }

    function test_page_entrance_delays(data) {
        const page = createTemporaryObject(scaffoldComponent, test)
        compare(page.entranceDelay(data.index), data.delay)
    }

    function test_page_scaffold() {
        const page = createTemporaryObject(scaffoldComponent, test, {
            pageComponent: pageComponent, pageProperties: { controller: test }
        })
        verify(page.page !== null)
        compare(page.page.controller, test)
        compare(page.shown, true)
        compare(findChild(page, "pageTitle").text, "Dock")
        // The column: 32 in from each side of the frame.
        compare(page.page.width, 600 - 64)
        const sections = page.page.children
        // Every section comes into place, the self-faded one at its own opacity.
        tryCompare(sections[8], "opacity", 1, 3000)
        tryCompare(sections[0], "opacity", 0.5, 3000)
        // Once settled, the section's own binding holds again.
        page.page.dim = false
        compare(sections[0].opacity, 1)
    }

    Component {
        id: fieldComponent
        TextInput { width: 100; height: 20; text: "typing" }
    }

    function test_new_page_drops_keyboard_focus() {
        const field = createTemporaryObject(fieldComponent, test)
        field.forceActiveFocus()
        verify(field.activeFocus)
        createTemporaryObject(scaffoldComponent, test, { pageComponent: pageComponent })
        tryVerify(() => !field.activeFocus)
    }

    function test_wide_page_is_centred() {
        const page = createTemporaryObject(scaffoldComponent, test, {
            width: 1000, pageComponent: pageComponent
        })
        compare(page.page.width, 760 - 64)
        const at = page.page.mapToItem(page, 0, 0)
        compare(at.x, (1000 - 760) / 2 + 32)
    }

    Component {
        id: allowedComponent
        Row {
            PillButton { title: "Allow" }
            AllowedLabel { text: "Allowed" }
        }
    }

    function test_allowed_label_stands_for_a_pill() {
        const row = createTemporaryObject(allowedComponent, test)
        compare(row.children[1].height, row.children[0].height)
    }
}

import QtQuick
import QtTest
import Pelorin.UI

TestCase {
    name: "SymbolIcon"
    when: windowShown
    width: 100
    height: 100

    Component {
        id: iconComponent
        SymbolIcon {}
    }

    function makeIcon(properties) {
        const icon = createTemporaryObject(iconComponent, this, properties)
        verify(icon !== null)
        const glyph = findChild(icon, "glyph")
        verify(glyph !== null)
        return { icon: icon, glyph: glyph }
    }

    function test_known_symbol() {
        const made = makeIcon({ name: "pencil", color: "red", size: 24 })
        compare(made.glyph.text, "\uF3EB")
        compare(made.glyph.font.family, "Material Design Icons")
        compare(made.glyph.font.pixelSize, 24)
        compare(made.glyph.color, Qt.color("red"))
        compare(made.icon.implicitWidth, 24)
        verify(made.glyph.contentWidth > 0)
    }

    function test_fallback_data() {
        return [
            { tag: "unknown", name: "no.such.symbol" },
            { tag: "empty", name: "" },
        ]
    }

    function test_fallback(data) {
        const made = makeIcon({ name: data.name })
        compare(made.glyph.text, "\uF130")
    }

    function test_renaming_updates_the_glyph() {
        const made = makeIcon({ name: "pencil" })
        made.icon.name = "music.note"
        compare(made.glyph.text, "\uF387")
    }
}

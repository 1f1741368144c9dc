import QtQuick
import QtQuick.Window
import Pelorin.UI

// A help text beside a dock item, toward the inside of the screen, once the pointer has rested
// on the item for a moment; in a window of its own, so the dock panel does not cut it off.
Item {
    id: tip

    required property DockViewModel dock
    property Item target: parent
    property string text
    property bool hovering: false

    // The window is made the first time the tip shows, and kept.
    property NameLabelWindow tipWindow: null

    // Shown after the rest, hidden as soon as the pointer leaves (a one-shot timer stops right
    // after it fires, so its running state can't say when to hide).
    readonly property bool wanted: tip.hovering && tip.text.length > 0
    onWantedChanged: if (!wanted && tip.tipWindow) tip.tipWindow.shown = false

    Timer {
        interval: 700
        running: tip.wanted
        onTriggered: {
            if (!tip.tipWindow)
                tip.tipWindow = windowComponent.createObject(tip)
            tip.tipWindow.shown = true
        }
    }

    Component {
        id: windowComponent
        NameLabelWindow {
            objectName: "toolTip"
            dock: tip.dock
            text: tip.text
            dark: tip.dock.dark
            onAboutToShow: tip.place()
            onWidthChanged: if (shown) tip.place()
        }
    }

    function place() {
        const window = tip.tipWindow
        const origin = tip.target.mapToGlobal(0, 0)
        const w = tip.target.width
        const h = tip.target.height
        const screen = tip.target.Screen
        const clamp = (v, size, start, length) => Math.max(start, Math.min(v, start + length - size))
        if (tip.dock.position === "bottom") {
            window.x = Math.round(clamp(origin.x + (w - window.width) / 2, window.width,
                                        screen.virtualX, screen.width))
            window.y = Math.round(origin.y - 8 - window.height)
        } else {
            window.x = Math.round(tip.dock.position === "left" ? origin.x + w + 8
                                                               : origin.x - 8 - window.width)
            window.y = Math.round(clamp(origin.y + (h - window.height) / 2, window.height,
                                        screen.virtualY, screen.height))
        }
    }
}

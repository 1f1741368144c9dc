import QtQuick
import Pelorin.UI

// The focus button beside the mode pill: a moon while no focus session runs; while one runs, a
// filled moon and the time left on the current mode's colour. A click opens its menu, which
// starts a session of one of the lengths or stops the running one.
Item {
    id: root
    objectName: "focusButton"

    required property DockViewModel dock
    readonly property bool compact: dock.vertical
    readonly property bool on: button.isOn
    readonly property color primary: dock.dark ? "white" : "black"
    readonly property color ink: on ? "white" : primary

    implicitWidth: compact ? (on ? 40 : 30) : content.implicitWidth + 2 * (on ? 11 : 8)
    implicitHeight: compact ? implicitWidth : 30

    FocusButtonModel {
        id: button
        dock: root.dock
    }

    // The background and the content only draw; the mouse area below takes the input. Qt Quick
    // looks through every enabled item on each pointer move, so these stay out of that walk.
    Rectangle {
        objectName: "focusBackground"
        enabled: false
        anchors.fill: parent
        radius: root.compact ? 15 : height / 2
        color: root.on ? root.dock.modeColor
                       : Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.06)
    }

    Grid {
        id: content
        enabled: false
        anchors.centerIn: parent
        rows: root.compact ? -1 : 1
        columns: root.compact ? 1 : -1
        spacing: root.compact ? 1 : 5
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        SymbolIcon {
            objectName: "focusSymbol"
            name: button.symbol
            color: root.ink
            size: 15
        }
        Text {
            objectName: "timeLeft"
            visible: root.on
            text: button.timeLeft
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: root.compact ? 9 : 13
            font.weight: Font.DemiBold
            // The interface font's digits are of equal width, so the countdown does not jitter.
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.popup()
    }

    DockToolTip {
        enabled: false
        dock: root.dock
        target: root
        text: button.toolTip
        hovering: mouse.containsMouse
    }

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Focus")
    Accessible.description: button.accessibilityValue
    Accessible.onPressAction: button.popup()
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The settings page of the dock: the live preview, where the dock sits and how big it is, and
// the dock's behaviour switches. Every control writes straight into the model it shows and reads
// it back, so a refused change shows at once as the old value.
Column {
    id: root

    property QtObject controller

    spacing: 22

    DockPageModel {
        id: page
        controller: root.controller
    }

    // A row of choices, the chosen one highlighted.
    component Choices: Row {
        id: choices
        property var options: []
        property int current: -1
        signal chosen(int index)
        spacing: 2
        Repeater {
            model: choices.options
            Button {
                required property int index
                required property string modelData
                objectName: "choice" + modelData
                text: modelData
                highlighted: index === choices.current
                onClicked: choices.chosen(index)
            }
        }
    }

    component Toggle: SettingsRow {
        id: toggle
        property bool isOn
        signal toggled(bool on)
        property alias switchName: control.objectName
        Switch {
            id: control
            checked: toggle.isOn
            onToggled: {
                toggle.toggled(checked)
                // The model decides: show its value again, whatever it did.
                checked = Qt.binding(() => toggle.isOn)
            }
        }
    }

    DockStage {
        width: root.width
        controller: root.controller
    }

    SettingsCard {
        width: root.width
        title: qsTr("Size and place")

        SettingsRow {
            title: qsTr("Size")
            systemImage: "arrow.up.left.and.arrow.down.right"
            tint: Qt.rgba(0.24, 0.52, 0.98, 1)
            divider: true
            Choices {
                objectName: "size"
                options: page.sizeTitles
                current: page.sizeIndex
                onChosen: (index) => page.sizeIndex = index
            }
        }
        SettingsRow {
            title: qsTr("Position on screen")
            systemImage: "rectangle.bottomhalf.inset.filled"
            tint: Qt.rgba(0.16, 0.71, 0.75, 1)
            divider: true
            Choices {
                objectName: "position"
                options: page.positionTitles
                current: page.positionIndex
                onChosen: (index) => page.positionIndex = index
            }
        }
        SettingsRow {
            title: qsTr("Show on")
            systemImage: "display.2"
            tint: Qt.rgba(0.60, 0.42, 0.95, 1)
            ComboBox {
                objectName: "display"
                model: page.displayTitles
                currentIndex: page.displayIndex
                implicitContentWidthPolicy: ComboBox.WidestText
                onActivated: (index) => page.displayIndex = index
            }
        }
    }

    SettingsCard {
        width: root.width
        title: qsTr("Behaviour")

        Toggle {
            title: qsTr("Auto-hide")
            systemImage: "eye.slash.fill"
            tint: "#8e8e93"
            divider: true
            switchName: "autoHide"
            isOn: page.autoHide
            onToggled: (on) => page.autoHide = on
        }
        Toggle {
            title: qsTr("Magnify icons")
            systemImage: "plus.magnifyingglass"
            tint: Qt.rgba(0.16, 0.71, 0.75, 1)
            divider: true
            switchName: "magnify"
            isOn: page.magnify
            onToggled: (on) => page.magnify = on
        }
        Toggle {
            title: qsTr("Claude finished")
            systemImage: "checkmark.bubble.fill"
            tint: Qt.rgba(0.85, 0.47, 0.34, 1)
            divider: true
            switchName: "claudePings"
            isOn: page.claudePings
            onToggled: (on) => page.claudePings = on
        }
        Toggle {
            title: qsTr("Tidy up when switching")
            systemImage: "wand.and.sparkles"
            tint: Qt.rgba(0.55, 0.36, 0.96, 1)
            divider: true
            switchName: "tidyOnSwitch"
            isOn: page.tidyOnSwitch
            onToggled: (on) => page.tidyOnSwitch = on
        }
        SettingsRow {
            title: qsTr("Always let through")
            systemImage: "bell.and.waves.left.and.right.fill"
            tint: Qt.rgba(0.55, 0.36, 0.96, 1)
            divider: true
            TextField {
                objectName: "breakThrough"
                implicitWidth: 220
                placeholderText: page.breakThroughPlaceholder
                text: page.breakThrough
                onTextEdited: page.breakThrough = text
                Accessible.name: qsTr("Always let through")
            }
        }
        Toggle {
            title: qsTr("Click to hide")
            systemImage: "cursorarrow.click.2"
            tint: Qt.rgba(0.45, 0.50, 0.60, 1)
            divider: true
            switchName: "clickToHide"
            isOn: page.clickToHide
            onToggled: (on) => page.clickToHide = on
        }
        Toggle {
            title: qsTr("Focus glow")
            systemImage: "sun.max.fill"
            tint: Qt.rgba(1.00, 0.70, 0.20, 1)
            divider: true
            switchName: "focusGlow"
            isOn: page.focusGlow
            onToggled: (on) => page.focusGlow = on
        }
        Toggle {
            title: qsTr("Sounds")
            systemImage: "speaker.wave.2.fill"
            tint: Qt.rgba(0.93, 0.36, 0.62, 1)
            divider: true
            switchName: "sounds"
            isOn: page.sounds
            onToggled: (on) => page.sounds = on
        }
        Toggle {
            title: qsTr("Replace the system dock")
            status: page.replaceDockStatus
            systemImage: "dock.arrow.down.rectangle"
            tint: Qt.rgba(1.00, 0.58, 0.16, 1)
            divider: true
            enabled: page.canReplaceDock
            switchName: "replaceDock"
            isOn: page.replacesDock
            onToggled: (on) => page.setReplacesDock(on)
        }
        Toggle {
            title: qsTr("Window previews")
            status: page.windowPreviewsStatus
            systemImage: "macwindow.on.rectangle"
            tint: Qt.rgba(0.24, 0.52, 0.98, 1)
            switchName: "windowPreviews"
            isOn: page.windowPreviews
            onToggled: (on) => page.setWindowPreviews(on)
        }
    }
}

import QtQuick
import QtQuick.Controls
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
            Segments {
                objectName: "size"
                options: [0, 1, 2]
                title: (index) => page.sizeTitles[index]
                selection: page.sizeIndex
                onActivated: (index) => page.sizeIndex = index
            }
        }
        SettingsRow {
            title: qsTr("Position on screen")
            systemImage: "rectangle.bottomhalf.inset.filled"
            tint: Qt.rgba(0.16, 0.71, 0.75, 1)
            divider: true
            Segments {
                objectName: "position"
                options: [0, 1, 2]
                title: (index) => page.positionTitles[index]
                selection: page.positionIndex
                onActivated: (index) => page.positionIndex = index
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

        SettingsToggle {
            title: qsTr("Auto-hide")
            systemImage: "eye.slash.fill"
            tint: "#8e8e93"
            divider: true
            objectName: "autoHide"
            isOn: page.autoHide
            onToggled: (on) => page.autoHide = on
        }
        SettingsToggle {
            title: qsTr("Magnify icons")
            systemImage: "plus.magnifyingglass"
            tint: Qt.rgba(0.16, 0.71, 0.75, 1)
            divider: true
            objectName: "magnify"
            isOn: page.magnify
            onToggled: (on) => page.magnify = on
        }
        SettingsToggle {
            title: qsTr("Claude finished")
            systemImage: "checkmark.bubble.fill"
            tint: Qt.rgba(0.85, 0.47, 0.34, 1)
            divider: true
            objectName: "claudePings"
            isOn: page.claudePings
            onToggled: (on) => page.claudePings = on
        }
        SettingsToggle {
            title: qsTr("Tidy up when switching")
            systemImage: "wand.and.sparkles"
            tint: Qt.rgba(0.55, 0.36, 0.96, 1)
            divider: true
            objectName: "tidyOnSwitch"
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
        SettingsToggle {
            title: qsTr("Click to hide")
            systemImage: "cursorarrow.click.2"
            tint: Qt.rgba(0.45, 0.50, 0.60, 1)
            divider: true
            objectName: "clickToHide"
            isOn: page.clickToHide
            onToggled: (on) => page.clickToHide = on
        }
        SettingsToggle {
            title: qsTr("Focus glow")
            systemImage: "sun.max.fill"
            tint: Qt.rgba(1.00, 0.70, 0.20, 1)
            divider: true
            objectName: "focusGlow"
            isOn: page.focusGlow
            onToggled: (on) => page.focusGlow = on
        }
        SettingsToggle {
            title: qsTr("Sounds")
            systemImage: "speaker.wave.2.fill"
            tint: Qt.rgba(0.93, 0.36, 0.62, 1)
            divider: true
            objectName: "sounds"
            isOn: page.sounds
            onToggled: (on) => page.sounds = on
        }
        SettingsToggle {
            title: qsTr("Replace the system dock")
            status: page.replaceDockStatus
            systemImage: "dock.arrow.down.rectangle"
            tint: Qt.rgba(1.00, 0.58, 0.16, 1)
            divider: true
            enabled: page.canReplaceDock
            objectName: "replaceDock"
            isOn: page.replacesDock
            onToggled: (on) => page.setReplacesDock(on)
        }
        SettingsToggle {
            title: qsTr("Window previews")
            status: page.windowPreviewsStatus
            systemImage: "macwindow.on.rectangle"
            tint: Qt.rgba(0.24, 0.52, 0.98, 1)
            objectName: "windowPreviews"
            isOn: page.windowPreviews
            onToggled: (on) => page.setWindowPreviews(on)
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The settings page of the dock's look: theme presets and the light and dark looks, the glass,
// the tint, the desktop's wallpapers and widgets, and the widget cards. Every control writes
// straight into the models; the look changed is the one being edited (light or dark).
Column {
    id: root

    property QtObject controller

    spacing: 22

    AppearancePageModel {
        id: page
        controller: root.controller
    }

    // The live dock preview. Leaving the page hands the dock back to the system's light or dark.
    DockStage {
        width: root.width
        controller: root.controller
        Component.onDestruction: page.leave()
    }

    SettingsCard {
        objectName: "themesCard"
        width: root.width
        title: qsTr("Themes")

        SettingsToggle {
            objectName: "matchSystem"
            title: qsTr("Match light and dark mode")
            systemImage: "circle.lefthalf.filled.righthalf.striped.horizontal"
            tint: Qt.rgba(0.36, 0.40, 0.95, 1)
            isOn: page.matchSystem
            divider: !page.matchSystem
            onToggled: (on) => page.matchSystem = on
        }
        SettingsRow {
            objectName: "editingRow"
            visible: page.matchSystem
            title: qsTr("Editing")
            systemImage: "paintbrush.pointed.fill"
            tint: SettingsTheme.grey
            divider: true
            Segments {
                objectName: "editing"
                options: [false, true]
                selection: page.editsDark
                title: (dark) => dark ? qsTr("Dark mode") : qsTr("Light mode")
                onActivated: (dark) => page.editsDark = dark
            }
        }

        // Columns at least 140 wide, as many as fit.
        Item {
            id: presets
            objectName: "presetGrid"
            readonly property int columns: Math.max(1, Math.floor((width + 12) / (140 + 12)))
            readonly property real tileWidth: (width - 12 * (columns - 1)) / columns
            Layout.fillWidth: true
            implicitHeight: grid.implicitHeight + 24

            Grid {
                id: grid
                y: 12
                columns: presets.columns
                columnSpacing: 12
                rowSpacing: 14

                Repeater {
                    model: page.presetTiles
                    PresetTile {
                        required property var modelData
                        required property int index
                        objectName: "preset:" + modelData.name
                        width: presets.tileWidth
                        name: modelData.name
                        look: modelData.look
                        islands: modelData.islands
                        lookRadius: modelData.cornerRadius
                        modeColor: page.modeColor
                        isSelected: page.selectedPreset === index
                        onActivated: page.applyPreset(index)
                    }
                }
            }
        }
    }

    SettingsCard {
        objectName: "glassCard"
        width: root.width
        title: qsTr("Glass")

        SettingsRow {
            title: qsTr("Material")
            systemImage: "drop.fill"
            tint: Qt.rgba(0.16, 0.71, 0.75, 1)
            divider: true
            Segments {
                objectName: "material"
                options: [0, 1, 2, 3]
                selection: page.materialIndex
                title: (i) => page.materialTitles[i]
                onActivated: (i) => page.materialIndex = i
            }
        }
        SettingsToggle {
            objectName: "islands"
            title: qsTr("Islands")
            systemImage: "square.split.2x1.fill"
            tint: Qt.rgba(0.24, 0.52, 0.98, 1)
            isOn: page.islands
            divider: true
            onToggled: (on) => page.islands = on
        }
        SettingsRow {
            title: qsTr("Corners")
            systemImage: "app.fill"
            tint: SettingsTheme.grey
            Slider {
                objectName: "corners"
                Layout.preferredWidth: 220
                from: 8
                to: 34
                value: page.cornerRadius
                onMoved: page.cornerRadius = value
            }
        }
    }

    SettingsCard {
        objectName: "colourCard"
        width: root.width
        title: qsTr("Colour")

        SettingsRow {
            title: qsTr("Tint")
            systemImage: "paintbrush.fill"
            tint: Qt.rgba(1.0, 0.36, 0.62, 1)
            divider: true
            TintPicker {
                objectName: "tintPicker"
                preferences: root.controller ? root.controller.preferences : null
                modeColor: page.modeColor
            }
        }
        SettingsRow {
            objectName: "strengthRow"
            title: qsTr("Strength")
            systemImage: "circle.lefthalf.filled"
            tint: Qt.rgba(0.60, 0.42, 0.95, 1)
            divider: true
            enabled: page.strengthEnabled
            opacity: enabled ? 1 : 0.5
            Slider {
                objectName: "strength"
                Layout.preferredWidth: 220
                from: 0.05
                to: 1.0
                value: page.tintStrength
                onMoved: page.tintStrength = value
            }
        }
        SettingsRow {
            title: qsTr("Text and icons")
            systemImage: "textformat"
            tint: SettingsTheme.grey
            Segments {
                objectName: "contrast"
                options: [0, 1, 2]
                selection: page.contrastIndex
                title: (i) => page.contrastTitles[i]
                onActivated: (i) => page.contrastIndex = i
            }
        }
    }

    SettingsCard {
        objectName: "desktopCard"
        width: root.width
        title: qsTr("Desktop")

        SettingsToggle {
            objectName: "wallpapers"
            title: qsTr("Mode wallpapers")
            systemImage: "photo.fill"
            tint: Qt.rgba(0.96, 0.65, 0.14, 1)
            isOn: page.wallpaperOn
            divider: true
            onToggled: (on) => page.wallpaperOn = on
        }
        SettingsRow {
            title: qsTr("Desktop widgets")
            systemImage: "rectangle.3.group.fill"
            tint: Qt.rgba(0.35, 0.55, 1.0, 1)
            divider: page.multipleScreens
            Segments {
                objectName: "corner"
                options: [0, 1]
                selection: page.cornerIndex
                title: (i) => page.cornerTitles[i]
                onActivated: (i) => page.cornerIndex = i
            }
        }
        SettingsRow {
            objectName: "screenRow"
            visible: page.multipleScreens
            title: qsTr("Widgets on")
            systemImage: "display.2"
            tint: Qt.rgba(0.60, 0.42, 0.95, 1)
            ComboBox {
                objectName: "screen"
                model: page.displayTitles
                currentIndex: page.displayIndex
                implicitContentWidthPolicy: ComboBox.WidestText
                onActivated: (index) => page.displayIndex = index
            }
        }
    }

    SettingsCard {
        objectName: "widgetsCard"
        width: root.width
        title: qsTr("Widgets")

        SettingsRow {
            title: qsTr("Style")
            systemImage: "square.grid.2x2.fill"
            tint: Qt.rgba(1.0, 0.58, 0.16, 1)
            divider: true
            Segments {
                objectName: "widgetStyle"
                options: [0, 1, 2, 3, 4]
                selection: page.widgetStyleIndex
                title: (i) => page.widgetStyleTitles[i]
                onActivated: (i) => page.widgetStyleIndex = i
            }
        }
        SettingsToggle {
            objectName: "tallWidgets"
            title: qsTr("Tall widgets")
            systemImage: "arrow.up.and.down"
            tint: SettingsTheme.grey
            isOn: page.tallWidgets
            onToggled: (on) => page.tallWidgets = on
        }
    }
}

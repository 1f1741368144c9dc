import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// The settings page of the modes: every mode with its hot key, the current one marked and a
// switch for the others, then the ways to the mode editor and the widget gallery.
Column {
    id: root

    property QtObject controller
    // Asks the window to show its widgets page.
    signal openWidgets()

    readonly property ModesPageModel model: ModesPageModel {
        controller: root.controller
    }

    spacing: 22

    SettingsCard {
        objectName: "modesCard"
        width: root.width
        title: qsTr("Your modes")

        Repeater {
            model: root.model.rows

            SettingsRow {
                id: row
                required property var modelData

                objectName: "mode:" + modelData.id
                title: modelData.name
                systemImage: modelData.symbol
                tint: modelData.tint
                divider: modelData.divider

                Text {
                    objectName: "shortcut"
                    visible: row.modelData.shortcut.length > 0
                    text: row.modelData.shortcut
                    textFormat: Text.PlainText
                    color: SettingsTheme.secondaryText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }

                Rectangle {
                    objectName: "currentBadge"
                    visible: row.modelData.isCurrent
                    implicitWidth: badgeLabel.implicitWidth + 24
                    implicitHeight: 26
                    radius: height / 2
                    color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.11)

                    Row {
                        id: badgeLabel
                        anchors.centerIn: parent
                        spacing: 5
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checkmark"
                            color: row.tint
                            size: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Current")
                            textFormat: Text.PlainText
                            color: row.tint
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                }

                PillButton {
                    objectName: "switch"
                    visible: !row.modelData.isCurrent
                    title: qsTr("Switch")
                    onClicked: root.model.switchTo(row.modelData.id)
                }
            }
        }
    }

    SettingsCard {
        objectName: "moreCard"
        width: root.width

        SettingsRow {
            title: qsTr("Edit modes")
            systemImage: "slider.horizontal.3"
            tint: Qt.rgba(0.6, 0.42, 0.95, 1)
            divider: true

            PillButton {
                objectName: "openEditor"
                title: qsTr("Open Editor…")
                onClicked: root.model.openEditor()
            }
        }

        SettingsRow {
            title: qsTr("Widgets for each mode")
            systemImage: "square.grid.2x2.fill"
            tint: Qt.rgba(1.0, 0.58, 0.16, 1)

            PillButton {
                objectName: "browseWidgets"
                title: qsTr("Browse Widgets")
                onClicked: root.openWidgets()
            }
        }
    }
}

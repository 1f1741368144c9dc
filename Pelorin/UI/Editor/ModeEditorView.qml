import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The "Modes" window: the modes in a sidebar list (drag to reorder), a bar to add and delete
// them, and the selected mode's form beside it.
Item {
    id: root

    required property ModeEditorModel editor

    implicitWidth: 760
    implicitHeight: 560
    // The standard controls (pickers, text fields, their menus) in the window's colours.
    palette.window: SettingsTheme.field
    palette.windowText: SettingsTheme.primaryText
    palette.base: SettingsTheme.field
    palette.alternateBase: SettingsTheme.card
    palette.text: SettingsTheme.primaryText
    palette.placeholderText: SettingsTheme.tertiaryText
    palette.button: SettingsTheme.field
    palette.buttonText: SettingsTheme.primaryText
    palette.mid: SettingsTheme.fieldStroke
    palette.dark: SettingsTheme.fieldStroke
    palette.light: SettingsTheme.field
    palette.midlight: SettingsTheme.field
    palette.shadow: SettingsTheme.fieldStroke

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Qt.rgba(0, 0, 0, 0.12)
        }

        Rectangle {
            id: sidebar
            objectName: "sidebar"
            SplitView.minimumWidth: 170
            SplitView.preferredWidth: 190
            color: SettingsTheme.sidebar

            ListView {
                id: modeList
                objectName: "modes"
                property int dropLine: -1
                readonly property real pitch: 32
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: bar.top
                anchors.topMargin: 8
                anchors.bottomMargin: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.editor.modes

                delegate: SidebarRow {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "mode:" + modelData.id
                    width: modeList.width
                    height: modeList.pitch
                    modeID: modelData.id
                    title: modelData.title
                    symbol: modelData.symbol
                    color: modelData.color
                    selected: modelData.id === root.editor.selection

                    ReorderArea {
                        anchors.fill: parent
                        index: row.index
                        count: modeList.count
                        pitch: modeList.pitch
                        list: modeList.contentItem
                        marker: modeList
                        onTapped: root.editor.selection = row.modelData.id
                        onMoveRequested: (from, to) => root.editor.moveMode(from, to)
                    }
                }

                DropLine {
                    parent: modeList.contentItem
                    list: modeList
                }
            }

            RowLayout {
                id: bar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                spacing: 2

                BarButton {
                    objectName: "addMode"
                    symbol: "plus"
                    tip: qsTr("New mode")
                    onClicked: root.editor.addMode()
                }
                BarButton {
                    objectName: "deleteMode"
                    symbol: "minus"
                    tip: qsTr("Delete mode")
                    enabled: root.editor.canDelete && !root.editor.confirmingDelete
                    onClicked: root.editor.askToDelete()
                }
                Item { Layout.fillWidth: true }
            }
        }

        Item {
            objectName: "detail"
            SplitView.fillWidth: true

            Rectangle {
                anchors.fill: parent
                color: SettingsTheme.canvas
            }

            // One form per selected mode: another mode gets a fresh one.
            Repeater {
                model: root.editor.hasSelectedMode ? [root.editor.selection] : []

                ModeDetail {
                    required property string modelData
                    anchors.fill: parent
                    editor: root.editor
                    modeID: modelData
                }
            }

            Column {
                objectName: "pickAMode"
                visible: !root.editor.hasSelectedMode
                anchors.centerIn: parent
                spacing: 10
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "square.stack"
                    color: SettingsTheme.secondaryText
                    size: 40
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Pick a mode")
                    textFormat: Text.PlainText
                    color: SettingsTheme.secondaryText
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    component BarButton: AbstractButton {
        id: button
        property string symbol
        property string tip
        implicitWidth: 22
        implicitHeight: 22
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : Looks.disabledOpacity
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: tip
        background: Rectangle {
            radius: 4
            color: button.pressed ? Qt.rgba(0, 0, 0, 0.12)
                 : button.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
        }
        contentItem: SymbolIcon {
            name: button.symbol
            color: SettingsTheme.primaryText
            size: 16
        }
    }
}

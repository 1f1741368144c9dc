import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The settings window's content: a sidebar of the panes beside the selected pane's page
// (general when none is selected).
Item {
    id: root

    required property SettingsSelection selection
    required property QtObject controller

    readonly property string shownPane: SettingsPaneList.shown(selection.pane)

    implicitWidth: 940
    implicitHeight: 700

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "sidebar"
            color: Qt.rgba(0, 0, 0, 0.04)
            Layout.preferredWidth: 230
            Layout.fillHeight: true

            Column {
                anchors.fill: parent
                anchors.margins: 10
                anchors.topMargin: 40
                spacing: 2

                Repeater {
                    model: SettingsPaneList.groups()

                    Column {
                        id: group
                        required property var modelData
                        width: parent.width
                        spacing: 2

                        Text {
                            visible: group.modelData.name.length > 0
                            text: group.modelData.name
                            textFormat: Text.PlainText
                            color: Qt.rgba(0, 0, 0, 0.5)
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            topPadding: 10
                            leftPadding: 8
                        }

                        Repeater {
                            model: group.modelData.panes

                            Rectangle {
                                id: row
                                required property var modelData
                                readonly property bool selected: root.shownPane === row.modelData.rawValue

                                objectName: "pane:" + modelData.rawValue
                                width: group.width
                                height: 32
                                radius: 8
                                color: selected ? Qt.rgba(0, 0, 0, 0.08)
                                     : rowMouse.containsMouse ? Qt.rgba(0, 0, 0, 0.04) : "transparent"

                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 8
                                    spacing: 10

                                    Rectangle {
                                        width: 22
                                        height: 22
                                        radius: 6
                                        color: row.modelData.tint
                                        SymbolIcon {
                                            anchors.centerIn: parent
                                            name: row.modelData.symbol
                                            color: "white"
                                            size: 13
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                                    }
                                }

                                MouseArea {
                                    id: rowMouse
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: root.selection.pane = row.modelData.rawValue
                                }
                            }
                        }
                    }
                }
            }
        }

        // The page of the shown pane.
        ScrollView {
            id: detail
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(detail.availableWidth - 64, 760)
                x: (detail.availableWidth - width) / 2
                spacing: 22

                Text {
                    objectName: "pageTitle"
                    text: SettingsPaneList.title(root.selection.pane)
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.bold: true
                    topPadding: 46
                    leftPadding: 4
                }

                Loader {
                    objectName: "page"
                    Layout.fillWidth: true
                    active: root.shownPane === "dock"
                    sourceComponent: DockPage {
                        controller: root.controller
                    }
                }
            }
        }
    }
}

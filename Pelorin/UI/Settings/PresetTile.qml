import QtQuick
import Pelorin.UI

// One theme preset on the appearance page: a miniature dock in the preset's look on a small
// wallpaper, and the preset's name under it. A click anywhere on the tile reports `activated`;
// the tile changes no setting itself.
Item {
    id: root

    property string name
    // The preset's look (a DockAppearance from the page model).
    property var look
    property color modeColor: "gray"
    property bool isSelected: false
    property color accent: SettingsAccent.color
    // Whether the look is drawn with islands, and its corner radius in the miniature.
    property bool islands: false
    property real lookRadius: 22

    signal activated()

    readonly property bool hovering: mouse.containsMouse
    readonly property real miniRadius: Math.max(0.4 * lookRadius, 5)
    // The pill, three blocks and the gaps between them.
    readonly property real appsWidth: 16 + 3 * 13 + 3 * 4
    readonly property var widgetFill: PreviewWidgetFill.previewWidgetFill(root.look, root.modeColor)

    implicitWidth: 140
    implicitHeight: press.implicitHeight

    PressScale {
        id: press
        width: root.width
        pressed: mouse.pressed

        Column {
            width: root.width
            spacing: 7

            Item {
                id: preview
                objectName: "presetPreview"
                width: parent.width
                height: 78
                scale: root.hovering ? 1.03 : 1
                Behavior on scale {
                    DockSpring { response: 0.25; dampingFraction: 1; precision: 0.001 }
                }

                TileWallpaper {
                    anchors.fill: parent
                    radius: 10
                }

                Item {
                    id: miniDock
                    anchors.centerIn: parent
                    width: root.islands ? islandRow.width : joined.width
                    height: root.islands ? islandRow.height : joined.height

                    // One background around both groups.
                    Item {
                        id: joined
                        visible: !root.islands
                        width: joinedRow.width + 12
                        height: joinedRow.height + 12
                        DockBackground {
                            anchors.fill: parent
                            dock: null
                            appearance: root.look
                            tint: root.modeColor
                            cornerRadius: root.miniRadius
                        }
                        Row {
                            id: joinedRow
                            anchors.centerIn: parent
                            spacing: 5
                            AppsGroup { anchors.verticalCenter: parent.verticalCenter }
                            WidgetBlock { anchors.verticalCenter: parent.verticalCenter }
                        }
                    }

                    // Two islands, each with its own background.
                    Row {
                        id: islandRow
                        visible: root.islands
                        spacing: 4
                        Island {
                            anchors.verticalCenter: parent.verticalCenter
                            contentWidth: appsWidth
                            contentHeight: 13
                            AppsGroup { anchors.centerIn: parent }
                        }
                        Island {
                            anchors.verticalCenter: parent.verticalCenter
                            contentWidth: 30
                            contentHeight: 16
                            WidgetBlock { anchors.centerIn: parent }
                        }
                    }
                }

                // The ring, inside the edge.
                Rectangle {
                    objectName: "presetRing"
                    anchors.fill: parent
                    radius: 10
                    color: "transparent"
                    border.width: root.isSelected ? 2.5 : 1
                    border.color: root.isSelected ? root.accent
                                : Qt.rgba(0, 0, 0, root.hovering ? 0.25 : 0.08)
                    Behavior on border.color {
                        enabled: !root.isSelected
                        ColorAnimation { duration: 200 }
                    }
                }
            }

            Text {
                objectName: "presetName"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: root.isSelected ? Font.DemiBold : Font.Normal
                color: SettingsTheme.primaryText
            }
        }
    }

    // The whole tile takes the pointer, gaps included.
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.activated()
    }

    component Island: Item {
        default property alias content: holder.data
        property real contentWidth
        property real contentHeight
        width: contentWidth + 10
        height: contentHeight + 10
        DockBackground {
            anchors.fill: parent
            dock: null
            appearance: root.look
            tint: root.modeColor
            cornerRadius: root.miniRadius
        }
        Item {
            id: holder
            anchors.fill: parent
            anchors.margins: 5
        }
    }

    // The mode pill and three app blocks.
    component AppsGroup: Row {
        spacing: 4
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 9
            radius: 4.5
            color: root.modeColor
        }
        Repeater {
            // The desktop's blue, orange and green.
            model: ["#0a84ff", "#ff9f0a", "#30d158"]
            Rectangle {
                required property string modelData
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                radius: 3.5
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.lighter(modelData, 1.15) }
                    GradientStop { position: 1; color: modelData }
                }
            }
        }
    }

    component WidgetBlock: Rectangle {
        width: 30
        height: 16
        radius: 4
        gradient: Gradient {
            GradientStop { position: 0; color: root.widgetFill.top }
            GradientStop { position: 1; color: root.widgetFill.bottom }
        }
    }
}

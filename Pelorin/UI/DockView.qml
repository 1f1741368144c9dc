import QtQuick
import Pelorin.UI

// One dock bar: the mode pill, then the current mode's installed apps, on a rounded glass bar
// inside the panel's outer margins.
Item {
    id: root

    required property DockViewModel dock
    // How round the bar is; the panel shapes its window to the bar by it.
    readonly property real glassRadius: 22

    implicitWidth: bar.width + dock.marginLeft + dock.marginRight
    implicitHeight: bar.height + dock.marginTop + dock.marginBottom

    Rectangle {
        id: bar
        objectName: "bar"
        x: root.dock.marginLeft
        y: root.dock.marginTop
        width: sections.implicitWidth + 2 * (root.dock.vertical ? 8 : 12)
        height: sections.implicitHeight + 2 * (root.dock.vertical ? 12 : 8)
        radius: root.glassRadius
        color: root.dock.barColor
        border.color: Qt.rgba(1, 1, 1, 0.6)
        border.width: 1

        Grid {
            id: sections
            anchors.centerIn: parent
            rows: root.dock.vertical ? -1 : 1
            columns: root.dock.vertical ? 1 : -1
            spacing: 10
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            // The mode pill.
            Rectangle {
                objectName: "modePill"
                width: pill.implicitWidth + 6
                height: pill.implicitHeight + 6
                radius: Math.min(width, height) / 2
                color: Qt.rgba(0, 0, 0, 0.06)

                Grid {
                    id: pill
                    anchors.centerIn: parent
                    rows: root.dock.vertical ? -1 : 1
                    columns: root.dock.vertical ? 1 : -1
                    spacing: 4

                    Repeater {
                        model: root.dock.modes

                        Rectangle {
                            id: item
                            required property var modelData
                            readonly property string text: root.dock.vertical
                                ? "" : (modelData.isPending ? root.dock.pendingLabel : modelData.label)
                            readonly property bool hovered: mouse.containsMouse

                            objectName: "mode:" + modelData.id
                            height: 30
                            width: root.dock.vertical ? 30 : label.implicitWidth + 2 * (item.text.length > 0 ? 11 : 8)
                            radius: 15
                            color: modelData.isCurrent || modelData.isPending || !hovered
                                ? modelData.background : Qt.rgba(0, 0, 0, 0.08)

                            Row {
                                id: label
                                anchors.centerIn: parent
                                spacing: 5

                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: item.modelData.symbol
                                    color: item.modelData.foreground
                                    size: 15
                                }
                                Text {
                                    objectName: "modeText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: text.length > 0
                                    text: item.text
                                    textFormat: Text.PlainText
                                    color: item.modelData.foreground
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                }
                            }

                            MouseArea {
                                id: mouse
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: root.dock.switchTo(item.modelData.id)
                            }
                        }
                    }
                }
            }

            // The current mode's installed apps.
            Grid {
                objectName: "apps"
                rows: root.dock.vertical ? -1 : 1
                columns: root.dock.vertical ? 1 : -1
                spacing: 4

                Text {
                    objectName: "emptyText"
                    visible: root.dock.apps.length === 0
                    text: root.dock.emptyText
                    textFormat: Text.PlainText
                    color: Qt.rgba(0, 0, 0, 0.5)
                    font.pixelSize: 13
                    leftPadding: root.dock.vertical ? 0 : 8
                    rightPadding: leftPadding
                }

                Repeater {
                    model: root.dock.apps

                    Item {
                        id: app
                        required property var modelData

                        objectName: "app:" + modelData.bundleID
                        width: root.dock.iconSize
                        height: root.dock.iconSize

                        Image {
                            anchors.fill: parent
                            source: app.modelData.icon
                            sourceSize: Qt.size(root.dock.iconSize * 2, root.dock.iconSize * 2)
                            asynchronous: false
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }

                        // The running dot, on the side facing the screen edge.
                        Rectangle {
                            objectName: "runningDot"
                            visible: app.modelData.running
                            width: 4
                            height: 4
                            radius: 2
                            color: Qt.rgba(0, 0, 0, 0.6)
                            x: root.dock.marginLeft > root.dock.marginRight ? parent.width + 2
                                : root.dock.marginRight > root.dock.marginLeft ? -width - 2
                                : (parent.width - width) / 2
                            y: root.dock.vertical ? (parent.height - height) / 2 : parent.height + 2
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.dock.open(app.modelData.bundleID)
                        }
                    }
                }
            }
        }
    }
}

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

    Item {
        id: bar
        objectName: "bar"
        x: root.dock.marginLeft
        y: root.dock.marginTop
        width: sections.implicitWidth + 2 * (root.dock.vertical ? 8 : 12)
        height: sections.implicitHeight + 2 * (root.dock.vertical ? 12 : 8)

        DockBackground {
            anchors.fill: parent
            dock: root.dock
            cornerRadius: root.glassRadius
        }

        Grid {
            id: sections
            anchors.centerIn: parent
            rows: root.dock.vertical ? -1 : 1
            columns: root.dock.vertical ? 1 : -1
            spacing: 10
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            ModePill {
                dock: root.dock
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

                    AppButton {
                        required property var modelData

                        dock: root.dock
                        bundleID: modelData.bundleID
                        icon: modelData.icon
                        running: modelData.running
                    }
                }
            }
        }
    }
}

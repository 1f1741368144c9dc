import QtQuick
import Pelorin.UI

// A live miniature of the dock as the current settings draw it, on a make-believe desktop: the
// current mode's pill, up to five of its apps and one widget tile, on the chosen edge, at the
// chosen size, in the look being edited. The dock's own background, icon and symbol parts draw
// it. Not interactive.
Item {
    id: root
    objectName: "dockStage"

    property QtObject controller

    width: parent ? parent.width : implicitWidth
    implicitWidth: 600
    implicitHeight: 230
    height: implicitHeight

    DockStageModel {
        id: stage
        controller: root.controller
    }

    // The icon side; every size of the miniature is a multiple of it.
    property real side: stage.iconSide
    Behavior on side {
        DockSpring { response: 0.4; dampingFraction: 0.75; precision: 0.05 }
    }

    // The stage's shadow, below its frame.
    SoftShape {
        anchors.fill: parent
        anchors.margins: -reach
        reach: 40
        shapeRadius: 16
        blur: 18
        offsetY: 8
        color: Qt.rgba(0, 0, 0, 0.1)
    }

    StageBackdrop {
        anchors.fill: parent
        radius: 16
    }

    // The mock top panel; its strip is cut from a rounded rectangle, so only its top corners round.
    Item {
        id: topPanel
        width: parent.width
        height: 20
        clip: true

        Rectangle {
            width: parent.width
            height: 40
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.1)
        }

        // A desktop panel's applications button; Linux desktops have no global app menus to mock.
        SymbolIcon {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "apps"
            size: 10
            color: Qt.rgba(1, 1, 1, 0.92)
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "wifi"
                size: 10
                color: Qt.rgba(1, 1, 1, 0.92)
            }
            Text {
                objectName: "stageClock"
                text: stage.time
                textFormat: Text.PlainText
                font.pixelSize: 10 // 9.5 points, in whole pixels
                color: Qt.rgba(1, 1, 1, 0.92)
            }
        }
    }

    // The miniature dock, 12 points in from its edge (and below the top panel on the sides).
    Item {
        id: dock
        objectName: "stageDock"
        readonly property real padding: stage.vertical ? 6 : 7
        width: items.width + 2 * padding
        height: items.height + 2 * padding
        x: stage.position === "left" ? 12
            : stage.position === "right" ? root.width - 12 - width
            : (root.width - width) / 2
        y: stage.vertical ? (root.height - height) / 2 + 10 : root.height - 12 - height

        Behavior on x {
            DockSpring { response: 0.55; dampingFraction: 0.74; precision: 0.5 }
        }
        Behavior on y {
            DockSpring { response: 0.55; dampingFraction: 0.74; precision: 0.5 }
        }

        DockBackground {
            anchors.fill: parent
            z: -1
            dock: null
            appearance: stage.appearance
            tint: stage.modeColor
            cornerRadius: stage.dockRadius
        }

        // One layout that turns from a row into a column, so the same items move.
        Grid {
            id: items
            x: dock.padding
            y: dock.padding
            rows: stage.vertical ? -1 : 1
            columns: stage.vertical ? 1 : -1
            spacing: 6
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            // The mode pill: a capsule with the symbol and name at the bottom, a circle with the
            // symbol alone on the sides.
            Rectangle {
                objectName: "stagePill"
                width: stage.vertical ? root.side * 0.8 : pillRow.implicitWidth + root.side * 0.5
                height: stage.vertical ? root.side * 0.8 : root.side * 0.62
                radius: height / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.lighter(stage.modeColor, 1.18) }
                    GradientStop { position: 1; color: stage.modeColor }
                }
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: stage.modeSymbol
                        size: root.side * (stage.vertical ? 0.4 : 0.32)
                        color: "white"
                    }
                    Text {
                        objectName: "stagePillName"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !stage.vertical
                        text: stage.modeName
                        textFormat: Text.PlainText
                        font.pixelSize: Math.max(1, root.side * 0.3)
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }

            Repeater {
                objectName: "stageApps"
                model: stage.apps
                AppIconPicture {
                    required property var modelData
                    width: root.side
                    height: root.side
                    icon: modelData.icon
                }
            }

            Rectangle {
                objectName: "stageWidgetTile"
                visible: stage.showsWidgetTile
                width: root.side * 2.4
                height: root.side
                radius: root.side * 0.22
                gradient: Gradient {
                    GradientStop { position: 0; color: stage.widgetFillTop }
                    GradientStop { position: 1; color: stage.widgetFillBottom }
                }
            }
        }
    }

    // The stage's hairline border, inside its rounded frame.
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
}

import QtQuick
import Pelorin.UI

// The mode pill: one item per mode, the current one highlighted, a waiting switch with its
// countdown, budget meters and held-message badges; a click switches.
Rectangle {
    id: pillRoot
    objectName: "modePill"

    required property DockViewModel dock
    readonly property bool compact: dock.vertical

    width: pill.implicitWidth + 6
    height: pill.implicitHeight + 6
    radius: Math.min(width, height) / 2
    color: Qt.rgba(items.primary.r, items.primary.g, items.primary.b, 0.06)

    ModePillModel {
        id: items
        dock: pillRoot.dock
    }

    // The one highlight of the pill: it glides from the old current item to the new one.
    // The highlight, each item's capsule and content only draw; each item's mouse area takes
    // its input. Qt Quick looks through every enabled item on each pointer move, so what draws
    // stays out of that walk.
    Rectangle {
        id: highlight
        objectName: "highlight"
        enabled: false
        readonly property Item target: repeater.count > 0 && items.currentIndex >= 0
            ? repeater.itemAt(items.currentIndex) : null
        property color gradientBottom: target ? target.tint : "transparent"
        property color gradientTop: target ? target.highlightTop : "transparent"

        visible: target !== null
        x: target ? pill.x + target.x : 0
        y: target ? pill.y + target.y : 0
        width: target ? target.width : 0
        height: target ? target.height : 0
        radius: height / 2
        gradient: Gradient {
            GradientStop { position: 0; color: highlight.gradientTop }
            GradientStop { position: 1; color: highlight.gradientBottom }
        }
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.3)

        // It glides only when the current mode changes, not when the pill is laid out anew.
        property bool glides: false
        Connections {
            target: items
            function onCurrentIndexChanged() {
                highlight.glides = true
                glideEnd.restart()
            }
        }
        Timer {
            id: glideEnd
            interval: 320
            onTriggered: highlight.glides = false
        }

        Behavior on x {
            enabled: highlight.glides
            NumberAnimation { duration: 280; easing.type: Easing.OutBack; easing.overshoot: 0.8 }
        }
        Behavior on y {
            enabled: highlight.glides
            NumberAnimation { duration: 280; easing.type: Easing.OutBack; easing.overshoot: 0.8 }
        }
        Behavior on width {
            enabled: highlight.glides
            NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
        }
    }

    Grid {
        id: pill
        anchors.centerIn: parent
        rows: pillRoot.compact ? -1 : 1
        columns: pillRoot.compact ? 1 : -1
        spacing: 4
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        Repeater {
            id: repeater
            model: items

            Item {
                id: item
                required property int index
                required property string modeID
                required property string name
                required property string symbol
                required property string itemState
                required property color tint
                required property color highlightTop
                required property string label
                required property int held
                required property bool showsHeld
                required property bool hasBudget
                required property bool meterShowsBar
                required property real meterFillWidth
                required property bool usedUp
                required property color meterColor
                required property color lockSymbolColor
                required property string toolTip
                required property string accessibilityValue
                required property string accessibilityHint

                readonly property bool isCurrent: itemState === "current"
                readonly property bool isPending: itemState === "pending"
                readonly property bool tinted: isCurrent || isPending
                readonly property bool hovered: mouse.containsMouse
                readonly property string text: pillRoot.compact ? "" : label
                readonly property color foreground: tinted ? "white"
                    : Qt.rgba(items.primary.r, items.primary.g, items.primary.b, hovered ? 1 : 0.75)

                objectName: "mode:" + modeID
                height: 30
                width: pillRoot.compact ? 30 : content.implicitWidth + 2 * (tinted ? 11 : 8)

                Accessible.role: Accessible.Button
                Accessible.name: name
                Accessible.description: [accessibilityValue, accessibilityHint].filter(s => s.length > 0).join(". ")
                Accessible.selected: isCurrent
                Accessible.onPressAction: items.switchTo(index)

                // A waiting switch's capsule, or the hover's.
                Rectangle {
                    enabled: false
                    anchors.fill: parent
                    radius: height / 2
                    opacity: item.isPending || (item.hovered && !item.isCurrent) ? 1 : 0
                    visible: opacity > 0
                    color: item.isPending ? Qt.rgba(item.tint.r, item.tint.g, item.tint.b, 0.55)
                        : Qt.rgba(items.primary.r, items.primary.g, items.primary.b, 0.08)

                    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                }

                Row {
                    id: content
                    enabled: false
                    anchors.centerIn: parent
                    spacing: 5

                    SymbolIcon {
                        id: symbolIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: item.symbol
                        color: item.foreground
                        size: 15
                        transform: Translate { id: bounce }

                        // The budget meter: what is left of today's budget, or a lock once spent.
                        Item {
                            objectName: "budgetMeter"
                            anchors.fill: parent
                            visible: item.hasBudget

                            Rectangle {
                                objectName: "meterBar"
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: -5
                                width: items.meterTrackWidth
                                height: items.meterHeight
                                radius: height / 2
                                color: Qt.rgba(item.meterColor.r, item.meterColor.g, item.meterColor.b, 0.25)
                                opacity: item.meterShowsBar ? 1 : 0
                                visible: opacity > 0

                                Rectangle {
                                    objectName: "meterFill"
                                    height: parent.height
                                    width: item.meterFillWidth
                                    radius: height / 2
                                    color: item.meterColor

                                    Behavior on width { NumberAnimation { duration: 600; easing.type: Easing.InOutQuad } }
                                }

                                Behavior on opacity { NumberAnimation { duration: 200 } }
                            }

                            Rectangle {
                                objectName: "lock"
                                x: parent.width + 5 - width
                                y: -4
                                width: 11
                                height: 11
                                radius: 5.5
                                color: item.meterColor
                                scale: item.usedUp ? 1 : 0.00001
                                opacity: item.usedUp ? 1 : 0
                                visible: opacity > 0

                                SymbolIcon {
                                    anchors.centerIn: parent
                                    name: "lock.fill"
                                    size: 7
                                    color: item.lockSymbolColor
                                }

                                Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.OutBack } }
                                Behavior on opacity { NumberAnimation { duration: 200 } }
                            }
                        }

                        // Notifications held for the mode.
                        Rectangle {
                            objectName: "heldBadge"
                            x: parent.width + 8 - width
                            y: -7
                            width: Math.max(13, heldText.implicitWidth + 7)
                            height: 13
                            radius: height / 2
                            color: "red"
                            scale: item.showsHeld ? 1 : 0.00001
                            opacity: item.showsHeld ? 1 : 0
                            visible: opacity > 0

                            Text {
                                id: heldText
                                anchors.centerIn: parent
                                text: item.held
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 9
                                font.bold: true
                            }

                            Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.OutBack } }
                            Behavior on opacity { NumberAnimation { duration: 200 } }
                        }
                    }

                    Text {
                        id: modeText
                        objectName: "modeText"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: item.text
                        textFormat: Text.PlainText
                        color: item.foreground
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        transformOrigin: Item.Left

                        onVisibleChanged: if (visible && item.isCurrent) enter.restart()

                        ParallelAnimation {
                            id: enter
                            NumberAnimation { target: modeText; property: "scale"; from: 0.88; to: 1; duration: 300; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
                            NumberAnimation { target: modeText; property: "opacity"; from: 0; to: 1; duration: 200 }
                        }
                    }
                }

                // The symbol hops each time the item becomes or stops being current.
                onIsCurrentChanged: hop.restart()
                SequentialAnimation {
                    id: hop
                    NumberAnimation { target: bounce; property: "y"; to: -4; duration: 120; easing.type: Easing.OutQuad }
                    NumberAnimation { target: bounce; property: "y"; to: 0; duration: 220; easing.type: Easing.OutBounce }
                }

                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: items.switchTo(item.index)
                }

                // What the item's budget and held messages mean, after a rest of the pointer.
                DockToolTip {
                    enabled: false
                    dock: pillRoot.dock
                    target: item
                    text: item.toolTip
                    hovering: mouse.containsMouse
                }
            }
        }
    }
}

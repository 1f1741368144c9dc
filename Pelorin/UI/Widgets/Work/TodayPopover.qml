import QtQuick
import Pelorin.UI

// The today card's details: every mode with its time today, a bar against the busiest mode and
// the state of its daily budget, then the drifts stopped today.
Column {
    id: root

    property TodayFace face
    property color tint: "grey"
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: "Today"
        symbol: "chart.bar.fill"
        tint: root.tint
        dark: root.dark
    }

    Column {
        objectName: "todayRows"
        width: parent.width
        spacing: 8

        Repeater {
            model: root.face ? root.face.rows : []
            Column {
                required property var modelData
                objectName: "todayRow"
                width: parent.width
                spacing: 3
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.name + ": " + modelData.time
                                 + (modelData.budgetLine.length > 0 ? ", " + modelData.budgetLine : "")

                Item {
                    width: parent.width
                    height: Math.max(modeLabel.implicitHeight, modeTime.implicitHeight)

                    Row {
                        id: modeLabel
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - modeTime.implicitWidth - 8)
                        spacing: 5
                        SymbolIcon {
                            id: modeIcon
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.symbol
                            size: 14
                            color: modelData.color
                        }
                        Text {
                            objectName: "todayRowName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, modeLabel.width - modeIcon.width - modeLabel.spacing)
                            text: modelData.name
                            textFormat: Text.PlainText
                            color: modelData.color
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Text {
                        id: modeTime
                        objectName: "todayRowTime"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.time
                        textFormat: Text.PlainText
                        color: root.primaryText
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                }

                TintedBar {
                    width: parent.width
                    fraction: modelData.fraction
                    color: modelData.color
                    trackColor: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.08)
                }

                Text {
                    objectName: "todayBudgetLine"
                    visible: text.length > 0
                    width: parent.width
                    text: modelData.budgetLine
                    textFormat: Text.PlainText
                    color: root.secondaryText
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
            }
        }
    }

    Rectangle {
        width: parent.width
        height: 1
        color: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    }

    Row {
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "hand.raised.fill"
            size: 14
            color: root.primaryText
        }
        Text {
            objectName: "stoppedLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            text: root.face ? root.face.stoppedLine : ""
            textFormat: Text.PlainText
            color: root.primaryText
            font.pixelSize: 13
        }
    }
}

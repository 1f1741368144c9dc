import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The AI usage card's details: today's tokens, output tokens and responses in full, the open
// five-hour window with its times, a bar and the time until it resets, and the models that used
// the most today.
Column {
    id: root

    property AIUsageFace face
    property color tint: "grey"
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color hairline: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    readonly property string state: face ? face.state : "reading"
    // Whether the window shows is decided when the content is built (and again when the summary
    // changes), not at each minute: the next read drops a window that has ended.
    property bool windowShown: false
    function decideWindow() {
        windowShown = face ? face.windowOpenAt(new Date()) : false
    }
    Component.onCompleted: decideWindow()
    Connections {
        target: root.face
        function onUsageChanged() { root.decideWindow() }
    }
    Connections {
        target: root.face ? root.face.usage : null
        function onSummaryChanged() { root.decideWindow() }
    }

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: "Claude Code"
        symbol: "sparkles"
        tint: root.tint
        dark: root.dark
    }

    BusyIndicator {
        objectName: "aiUsageSpinner"
        visible: root.state === "reading"
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
        width: 24
        height: 24
    }

    Text {
        objectName: "aiUsageNoLogs"
        visible: root.state === "noLogs"
        width: parent.width
        text: "No Claude Code activity yet"
        textFormat: Text.PlainText
        color: root.secondaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    Grid {
        objectName: "aiUsageFigures"
        visible: root.state === "data"
        columns: 2
        columnSpacing: 16
        rowSpacing: 6
        Repeater {
            // A label, then its value, row by row.
            model: root.state === "data" && root.face ? root.face.figures.length * 2 : 0
            delegate: Text {
                required property int index
                readonly property var figure: root.face.figures[Math.floor(index / 2)]
                objectName: index % 2 === 0 ? "aiUsageLabel" : "aiUsageValue"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: figure ? (index % 2 === 0 ? figure.label : figure.value) : ""
                textFormat: Text.PlainText
                color: index % 2 === 0 ? root.secondaryText : root.primaryText
                font.pixelSize: 13
                font.weight: index % 2 === 0 ? Font.Normal : Font.Medium
            }
        }
    }

    Rectangle {
        visible: windowBlock.visible
        width: parent.width
        height: 1
        color: root.hairline
    }

    Column {
        id: windowBlock
        objectName: "aiUsageWindow"
        visible: root.state === "data" && root.windowShown
        width: parent.width
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(windowTitle.implicitHeight, windowTimes.implicitHeight)
            Text {
                id: windowTitle
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - windowTimes.implicitWidth - 8)
                text: "Five-hour window"
                textFormat: Text.PlainText
                color: root.primaryText
                font.pixelSize: 12
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Text {
                id: windowTimes
                objectName: "aiUsageWindowTimes"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.face ? root.face.windowTimes : ""
                textFormat: Text.PlainText
                color: root.secondaryText
                font.pixelSize: 12
            }
        }
        TintedBar {
            objectName: "aiUsageWindowBar"
            width: parent.width
            fraction: root.face ? root.face.windowProgress : 0
            color: root.tint
            trackColor: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.08)
        }
        Text {
            objectName: "aiUsageWindowLine"
            width: parent.width
            text: root.face ? root.face.windowLine : ""
            textFormat: Text.PlainText
            color: root.secondaryText
            font.pixelSize: 11
            elide: Text.ElideRight
        }
    }

    Rectangle {
        visible: modelRows.visible
        width: parent.width
        height: 1
        color: root.hairline
    }

    Column {
        id: modelRows
        objectName: "aiUsageModels"
        visible: root.state === "data" && modelRepeater.count > 0
        width: parent.width
        spacing: 12
        Repeater {
            id: modelRepeater
            model: root.state === "data" && root.face ? root.face.modelRows : []
            Item {
                required property var modelData
                width: modelRows.width
                height: Math.max(modelName.implicitHeight, modelTokens.implicitHeight)
                Text {
                    id: modelName
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - modelTokens.implicitWidth - 8)
                    text: modelData.name
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                Text {
                    id: modelTokens
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.tokens
                    textFormat: Text.PlainText
                    color: root.secondaryText
                    font.pixelSize: 12
                    }
            }
        }
    }
}

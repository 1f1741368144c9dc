import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The countdown card's details: the title, a month calendar to pick the day counted to, "Clear",
// and how much of today, this week, this month and this year has gone. Every edit goes to the
// countdown at once.
Column {
    id: root

    property CountdownFace face
    property color tint: "grey"
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    // The month the calendar shows; it starts at the chosen day's.
    property int shownMonth: face ? face.shownMonth - 1 : 0
    property int shownYear: face ? face.shownYear : 2026

    width: parent ? parent.width : 262
    spacing: 10

    Timer {
        interval: 60000
        repeat: true
        running: root.visible
        onTriggered: root.face.now = new Date()
    }

    PopoverHeader {
        width: parent.width
        title: "Countdown"
        symbol: "hourglass"
        tint: root.tint
        dark: root.dark

        AbstractButton {
            objectName: "clearButton"
            text: "Clear"
            visible: root.face && root.face.hasDate
            implicitWidth: clearLabel.implicitWidth + 8
            implicitHeight: clearLabel.implicitHeight + 4
            focusPolicy: Qt.NoFocus
            contentItem: Text {
                id: clearLabel
                text: "Clear"
                textFormat: Text.PlainText
                color: root.tint
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
            }
            onClicked: root.face.clear()
        }
    }

    TextField {
        id: titleField
        objectName: "countdownTitle"
        width: parent.width
        placeholderText: "What's coming up?"
        font.pixelSize: 13
        color: root.primaryText
        placeholderTextColor: root.secondaryText
        text: root.face && root.face.countdown ? root.face.countdown.title : ""
        onTextEdited: root.face.setTitle(text)
        background: Rectangle {
            radius: 6
            color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : "white"
            border.width: 1
            border.color: titleField.activeFocus ? root.tint
                                                 : Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.18)
        }
    }

    // The month calendar.
    Column {
        width: parent.width
        spacing: 4

        Item {
            width: parent.width
            height: 22
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Qt.locale().standaloneMonthName(root.shownMonth) + " " + root.shownYear
                textFormat: Text.PlainText
                color: root.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Repeater {
                    model: [{ symbol: "chevron.left", step: -1 }, { symbol: "chevron.right", step: 1 }]
                    AbstractButton {
                        required property var modelData
                        implicitWidth: 20
                        implicitHeight: 20
                        focusPolicy: Qt.NoFocus
                        contentItem: SymbolIcon {
                            name: parent.modelData.symbol
                            size: 13
                            color: root.tint
                        }
                        onClicked: {
                            let month = root.shownMonth + modelData.step
                            let year = root.shownYear
                            if (month < 0) { month = 11; year -= 1 }
                            if (month > 11) { month = 0; year += 1 }
                            root.shownMonth = month
                            root.shownYear = year
                        }
                    }
                }
            }
        }

        DayOfWeekRow {
            width: parent.width
            locale: Qt.locale()
            delegate: Text {
                required property string shortName
                text: shortName
                textFormat: Text.PlainText
                color: root.secondaryText
                font.pixelSize: 10
                horizontalAlignment: Text.AlignHCenter
            }
        }

        MonthGrid {
            id: grid
            objectName: "dayPicker"
            width: parent.width
            month: root.shownMonth
            year: root.shownYear
            locale: Qt.locale()
            spacing: 0
            delegate: Item {
                required property var model
                readonly property bool chosen: root.face && root.face.hasDate
                                               && model.year === root.face.shownYear
                                               && model.month + 1 === root.face.shownMonth
                                               && model.day === root.face.shownDay
                implicitHeight: 24
                implicitWidth: 30
                Rectangle {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    radius: 11
                    color: parent.chosen ? root.tint : "transparent"
                    border.width: model.today && !parent.chosen ? 1 : 0
                    border.color: root.tint
                }
                Text {
                    anchors.centerIn: parent
                    text: model.day
                    textFormat: Text.PlainText
                    color: parent.chosen ? "white"
                         : model.month === grid.month ? root.primaryText : root.secondaryText
                    opacity: model.month === grid.month ? 1 : 0.5
                    font.pixelSize: 12
                }
                TapHandler {
                    onTapped: root.face.chooseDay(model.year, model.month + 1, model.day)
                }
            }
        }
    }

    Rectangle {
        width: parent.width
        height: 1
        color: Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.12)
    }

    GridLayout {
        width: parent.width
        columns: 3
        columnSpacing: 10
        rowSpacing: 6
        Repeater {
            model: root.face ? root.face.rows : []
            delegate: Text {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 0
                text: modelData.label
                textFormat: Text.PlainText
                color: root.secondaryText
                font.pixelSize: 13
            }
        }
        Repeater {
            model: root.face ? root.face.rows : []
            delegate: TintedBar {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 1
                Layout.fillWidth: true
                fraction: modelData.progress
                color: root.tint
                trackColor: Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.1)
            }
        }
        Repeater {
            model: root.face ? root.face.rows : []
            delegate: Text {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 2
                Layout.preferredWidth: 36
                horizontalAlignment: Text.AlignRight
                text: modelData.percent
                textFormat: Text.PlainText
                color: root.primaryText
                font.pixelSize: 13
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The weather card's details: the place's conditions in large type, the coming hours in a strip
// that scrolls sideways, a field to change the city, and the forecast service's credit.
Column {
    id: root

    property WeatherFace face
    property color tint: "grey"
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(0, 0, 0, 0.3)

    width: parent ? parent.width : 262
    spacing: 12

    Connections {
        target: root.face
        function onCityAnswered(typed, notice) {
            cityField.answered(notice)
        }
    }

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.title : "Weather"
        symbol: "location.fill"
        tint: root.tint
        dark: root.dark

        Item {
            width: 18
            height: 18
            SymbolIcon {
                objectName: "weatherSpinner"
                visible: root.face && root.face.isLoading
                anchors.centerIn: parent
                name: "arrow.clockwise"
                size: 13
                color: root.secondaryText
                RotationAnimator on rotation {
                    running: root.face && root.face.isLoading
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
            SymbolIcon {
                objectName: "weatherRefresh"
                visible: !(root.face && root.face.isLoading)
                anchors.centerIn: parent
                name: "arrow.clockwise"
                size: 14
                color: refreshArea.containsMouse ? root.primaryText : root.secondaryText
                Accessible.role: Accessible.Button
                Accessible.name: "Refresh"
                MouseArea {
                    id: refreshArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    enabled: parent.visible
                    onClicked: root.face.refresh(true)
                }
                ToolTip.visible: refreshArea.containsMouse
                ToolTip.text: "Refresh"
                ToolTip.delay: 600
            }
        }
    }

    // The conditions now, and the coming hours.
    Column {
        objectName: "weatherConditions"
        visible: root.face && root.face.hasReport
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(nowIcon.height, nowColumn.implicitHeight, highLowColumn.implicitHeight)
            WeatherIcon {
                id: nowIcon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                code: root.face ? root.face.code : 0
                isDay: root.face ? root.face.isDay : true
                ink: root.primaryText
                size: 40
            }
            Column {
                id: nowColumn
                anchors.left: nowIcon.right
                anchors.leftMargin: 12
                anchors.right: highLowColumn.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0
                Text {
                    objectName: "popoverTemperature"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.face ? root.face.temperature : ""
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 34
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.face ? root.face.conditionLine : ""
                    textFormat: Text.PlainText
                    color: root.secondaryText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            Column {
                id: highLowColumn
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    anchors.right: parent.right
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.face ? root.face.high : ""
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                Text {
                    anchors.right: parent.right
                    text: root.face ? root.face.low : ""
                    textFormat: Text.PlainText
                    color: root.secondaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
            }
        }

        Flickable {
            objectName: "weatherHourStrip"
            width: parent.width
            height: hourStrip.implicitHeight
            contentWidth: hourStrip.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: hourStrip
                spacing: 16
                Repeater {
                    model: root.face ? root.face.hours : []
                    Column {
                        required property var modelData
                        spacing: 5
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.hour
                            textFormat: Text.PlainText
                            color: root.secondaryText
                            font.pixelSize: 11
                        }
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 18
                            height: 18
                            WeatherIcon {
                                anchors.centerIn: parent
                                code: modelData.code
                                isDay: modelData.isDay
                                ink: root.primaryText
                                size: 15
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.temperature
                            textFormat: Text.PlainText
                            color: root.primaryText
                            font.pixelSize: 12
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }
    }

    // Without a report, the feed's error in its place.
    Text {
        objectName: "weatherError"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: root.face && !root.face.hasReport && root.face.errorText.length > 0
        width: parent.width
        text: root.face ? root.face.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.secondaryText
        font.pixelSize: 13
    }

    Rectangle {
        width: parent.width
        height: 1
        color: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    }

    CityField {
        id: cityField
        width: parent.width
        namePrefix: "weather"
        placeholderText: "Another city"
        tint: root.tint
        dark: root.dark
        onSearch: typed => {
            if (root.face)
                root.face.change(typed)
        }
    }

    Text {
        objectName: "weatherCredit"
        text: root.face ? root.face.creditTitle : ""
        textFormat: Text.PlainText
        color: creditArea.containsMouse ? root.secondaryText : root.tertiaryText
        font.pixelSize: 11
        font.underline: creditArea.containsMouse
        MouseArea {
            id: creditArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.face.openCredit()
        }
    }
}

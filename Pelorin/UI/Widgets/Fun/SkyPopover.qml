import QtQuick
import Pelorin.UI

// The sky card's details: the day's sunrise, sunset and daylight at the weather's city, and
// the moon with its lit share and the next full moon.
Column {
    id: root

    property SkyFace face
    property bool dark: false

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.placeName : "Sky"
        symbol: "sun.horizon.fill"
        tint: "#ff9500"
        dark: root.dark
    }

    Column {
        objectName: "skySunRows"
        visible: root.face && root.face.hasSun
        spacing: 6
        Repeater {
            model: root.face && root.face.hasSun
                   ? [{ title: "Sunrise", value: root.face.sunrise, symbol: "sunrise.fill" },
                      { title: "Sunset", value: root.face.sunset, symbol: "sunset.fill" },
                      { title: "Daylight", value: root.face.daylight, symbol: "sun.max.fill" }]
                   : []
            Row {
                required property var modelData
                spacing: 16
                Row {
                    width: 96
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: modelData.symbol
                        size: 14
                        color: "#ffb020"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: modelData.title
                        textFormat: Text.PlainText
                        color: root.secondaryText
                        font.pixelSize: 13
                    }
                }
                Text {
                    objectName: "skyRow:" + modelData.title
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: modelData.value
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
        }
    }

    Text {
        objectName: "skyFinding"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: root.face && !root.face.hasPlace
        width: parent.width
        text: root.face ? root.face.placeText : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.secondaryText
        font.pixelSize: 13
    }

    // Without a place, the weather's city can be set from here as well.
    CityField {
        id: cityField
        visible: root.face && !root.face.hasPlace
        width: parent.width
        namePrefix: "sky"
        placeholderText: "Your city"
        tint: "#ff9500"
        dark: root.dark
        onSearch: typed => {
            if (root.face)
                root.face.change(typed)
        }
    }

    Connections {
        target: root.face
        function onCityAnswered(typed, notice) {
            cityField.answered(notice)
        }
    }

    Rectangle {
        width: parent.width
        height: 1
        color: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    }

    Row {
        spacing: 12
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.face ? root.face.moonSymbol : ""
            size: 34
            color: root.primaryText
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: root.face ? root.face.moonName : ""
                textFormat: Text.PlainText
                color: root.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "skyMoonLine"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.face ? root.face.moonLine : ""
                textFormat: Text.PlainText
                color: root.secondaryText
                font.pixelSize: 12
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The on-air details: the microphone and the camera with their state, and a large mute button.
Column {
    id: root

    // The OnAir model.
    property QtObject model
    property bool dark: false

    readonly property bool micLive: model ? model.micLive : false
    readonly property bool cameraLive: model ? model.cameraLive : false
    readonly property bool micMuted: model ? model.micMuted : false
    readonly property bool cameraKnown: model ? model.cameraKnown : true
    readonly property bool available: model ? model.isAvailable : true
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    PopoverHeader {
        width: parent.width
        title: "On Air"
        symbol: "dot.radiowaves.left.and.right"
        tint: OnAirFace.red
        dark: root.dark
    }

    Text {
        objectName: "unavailableMessage"
        visible: !root.available
        width: parent.width
        text: OnAirFace.unavailableMessage()
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.secondary
        font.pixelSize: 12
    }

    Column {
        visible: root.available
        width: parent.width
        spacing: 8

        Repeater {
            model: [
                { label: "Microphone", symbol: root.micLive ? "mic.fill" : "mic", on: root.micLive, known: true,
                  name: "micRow" },
                { label: "Camera", symbol: OnAirFace.cameraSymbol(root.cameraLive), on: root.cameraLive,
                  known: root.cameraKnown, name: "cameraRow" }
            ]
            Item {
                required property var modelData
                objectName: modelData.name
                width: parent.width
                height: 22
                readonly property color tone: modelData.on ? OnAirFace.red : root.secondary

                SymbolIcon {
                    x: 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    name: modelData.symbol
                    size: 16
                    color: parent.tone
                }
                Text {
                    x: 30
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: 13
                }
                Text {
                    objectName: "state"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: OnAirFace.rowState(modelData.on, modelData.known)
                    textFormat: Text.PlainText
                    color: parent.tone
                    font.pixelSize: 13
                    font.weight: modelData.on ? Font.DemiBold : Font.Normal
                }
            }
        }

        Text {
            objectName: "noCamera"
            visible: !root.cameraKnown
            width: parent.width
            text: OnAirFace.noCameraMessage()
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 11
        }
    }

    Rectangle {
        id: muteButton
        objectName: "popoverMute"
        visible: root.available
        width: parent.width
        height: 34
        radius: 8
        readonly property color fill: root.micMuted ? (root.dark ? "#0a84ff" : "#007aff") : OnAirFace.red
        color: tap.pressed ? Qt.darker(fill, 1.15) : fill

        Row {
            anchors.centerIn: parent
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: OnAirFace.muteButtonSymbol(root.micMuted)
                size: 16
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: OnAirFace.muteButton(root.micMuted)
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        TapHandler {
            id: tap
            onTapped: if (root.model) root.model.toggleMicMute()
        }
        Accessible.role: Accessible.Button
        Accessible.name: OnAirFace.muteButton(root.micMuted)
        Accessible.onPressAction: if (root.model) root.model.toggleMicMute()
    }
}

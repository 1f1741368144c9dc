import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The colour picker of the tint picker's well, a sheet over the settings window: a square of
// saturation (left to right) and brightness (top to bottom) for the hue chosen on the strip
// beside it, the colour as hex, the colour it opened with beside the new one, and Cancel and OK.
// Every change is reported at once with `picked`; OK reports the shown colour once more and
// closes, Cancel (or Escape) closes. Drawn with plain gradients, so it looks the same whatever
// renders it; without an opacity control.
Popup {
    id: root

    signal picked(color value)

    // Opens the picker on `current`, which showing does not report.
    function show(current) {
        model.color = current
        root.opening = current
        hexField.text = model.hex
        open()
        square.forceActiveFocus()
    }

    function accept() {
        root.picked(model.color)
        close()
    }

    property color opening: "gray"

    objectName: "tintColorPicker"
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    padding: 16
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, SettingsTheme.dark ? 0.35 : 0.18)
    }

    background: Rectangle {
        color: SettingsTheme.card
        radius: 10
        border.width: 1
        border.color: SettingsTheme.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.12)
    }

    TintColorPickerModel {
        id: model
        onPicked: (value) => root.picked(value)
        onChanged: if (!hexField.activeFocus) hexField.text = model.hex
    }

    contentItem: Column {
        spacing: 14
        Keys.onReturnPressed: root.accept()
        Keys.onEnterPressed: root.accept()

        Text {
            text: qsTr("Dock Tint")
            textFormat: Text.PlainText
            color: SettingsTheme.primaryText
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }

        Row {
            spacing: 12

            // Saturation and brightness: white to the pure hue across, clear to black down.
            Item {
                id: square
                objectName: "tintColorPicker:square"
                width: 200
                height: 200
                activeFocusOnTab: true
                Accessible.role: Accessible.ColorChooser
                Accessible.name: qsTr("Saturation and brightness")
                Accessible.description: model.hex
                Accessible.focusable: true

                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "white" }
                        GradientStop { position: 1; color: model.hueColor }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                        GradientStop { position: 1; color: "black" }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: square.activeFocus ? 2 : 1
                    border.color: square.activeFocus ? SettingsAccent.color : SettingsTheme.fieldStroke
                }
                // The colour's point: a white ring with a dark edge, seen on light and dark.
                Rectangle {
                    objectName: "tintColorPicker:point"
                    x: Math.round(model.saturation * square.width) - width / 2
                    y: Math.round((1 - model.brightness) * square.height) - height / 2
                    width: 12
                    height: 12
                    radius: 6
                    color: "transparent"
                    border.width: 2
                    border.color: "white"
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -1
                        radius: width / 2
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(0, 0, 0, 0.45)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    function pick(mouse) {
                        model.pickInSquare(mouse.x / width, mouse.y / height)
                    }
                    onPressed: (mouse) => {
                        square.forceActiveFocus()
                        pick(mouse)
                    }
                    onPositionChanged: (mouse) => pick(mouse)
                }
                Keys.onLeftPressed: model.moveInSquare(-1, 0)
                Keys.onRightPressed: model.moveInSquare(1, 0)
                Keys.onUpPressed: model.moveInSquare(0, -1)
                Keys.onDownPressed: model.moveInSquare(0, 1)
            }

            // The hues from red at the top round to red at the bottom.
            Item {
                id: strip
                objectName: "tintColorPicker:hue"
                width: 18
                height: 200
                activeFocusOnTab: true
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("Hue")
                Accessible.focusable: true

                Rectangle {
                    anchors.fill: parent
                    radius: 3
                    border.width: strip.activeFocus ? 2 : 1
                    border.color: strip.activeFocus ? SettingsAccent.color : SettingsTheme.fieldStroke
                    gradient: Gradient {
                        GradientStop { position: 0 / 6; color: "#ff0000" }
                        GradientStop { position: 1 / 6; color: "#ffff00" }
                        GradientStop { position: 2 / 6; color: "#00ff00" }
                        GradientStop { position: 3 / 6; color: "#00ffff" }
                        GradientStop { position: 4 / 6; color: "#0000ff" }
                        GradientStop { position: 5 / 6; color: "#ff00ff" }
                        GradientStop { position: 6 / 6; color: "#ff0000" }
                    }
                }
                Rectangle {
                    x: -2
                    y: Math.round(model.hue * strip.height) - height / 2
                    width: strip.width + 4
                    height: 6
                    radius: 3
                    color: "transparent"
                    border.width: 2
                    border.color: "white"
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -1
                        radius: 4
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(0, 0, 0, 0.45)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    function pick(mouse) {
                        model.pickHue(mouse.y / height)
                    }
                    onPressed: (mouse) => {
                        strip.forceActiveFocus()
                        pick(mouse)
                    }
                    onPositionChanged: (mouse) => pick(mouse)
                }
                Keys.onUpPressed: model.moveHue(-1)
                Keys.onDownPressed: model.moveHue(1)
            }

            Column {
                spacing: 10

                // The new colour over the one the picker opened with.
                Column {
                    Rectangle {
                        objectName: "tintColorPicker:new"
                        width: 72
                        height: 32
                        color: model.color
                        Accessible.ignored: true
                    }
                    Rectangle {
                        objectName: "tintColorPicker:current"
                        width: 72
                        height: 32
                        color: root.opening
                        Accessible.ignored: true
                    }
                }

                TextField {
                    id: hexField
                    objectName: "tintColorPicker:hex"
                    width: 72
                    font.pixelSize: 12
                    font.family: "monospace"
                    color: SettingsTheme.primaryText
                    selectedTextColor: "white"
                    selectionColor: SettingsAccent.color
                    maximumLength: 7
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    Accessible.name: qsTr("Hex colour")
                    background: Rectangle {
                        radius: 5
                        color: SettingsTheme.field
                        border.width: hexField.activeFocus ? 2 : 1
                        border.color: hexField.activeFocus ? SettingsAccent.color : SettingsTheme.fieldStroke
                    }
                    onTextEdited: model.pickHex(text)
                    onEditingFinished: text = model.hex
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            PillButton {
                objectName: "tintColorPicker:cancel"
                title: qsTr("Cancel")
                onClicked: root.close()
            }
            PillButton {
                objectName: "tintColorPicker:ok"
                title: qsTr("OK")
                prominent: true
                onClicked: root.accept()
            }
        }
    }
}

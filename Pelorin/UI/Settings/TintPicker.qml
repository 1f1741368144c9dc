import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Pelorin.UI

// The dock tint's swatches: none, the current mode's colour, the named colours, and a colour
// well that opens the colour picker. Writes into the look being edited through its model.
Row {
    id: root

    property QtObject preferences
    property color modeColor: "gray"
    property color accent: SettingsAccent.color

    spacing: 5

    TintPickerModel {
        id: picker
        preferences: root.preferences
        modeColor: root.modeColor
    }

    Swatch {
        objectName: "tint:none"
        selected: picker.selected === 0 // the none swatch
        help: qsTr("None")
        onActivated: picker.chooseNone()
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "white"
            SymbolIcon {
                anchors.centerIn: parent
                name: "slash.circle"
                size: 13
                color: Qt.rgba(0, 0, 0, 0.45)
            }
        }
    }

    Swatch {
        objectName: "tint:mode"
        selected: picker.selected === 1 // the mode swatch
        help: qsTr("The current mode's colour")
        onActivated: picker.chooseMode()
        // A wheel through every mode colour, closing on the first.
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillGradient: ConicalGradient {
                    centerX: 9
                    centerY: 9
                    angle: 0
                    GradientStop { position: 0.0; color: picker.wheelColors[0] }
                    GradientStop { position: 0.125; color: picker.wheelColors[7] }
                    GradientStop { position: 0.25; color: picker.wheelColors[6] }
                    GradientStop { position: 0.375; color: picker.wheelColors[5] }
                    GradientStop { position: 0.5; color: picker.wheelColors[4] }
                    GradientStop { position: 0.625; color: picker.wheelColors[3] }
                    GradientStop { position: 0.75; color: picker.wheelColors[2] }
                    GradientStop { position: 0.875; color: picker.wheelColors[1] }
                    GradientStop { position: 1.0; color: picker.wheelColors[8] }
                }
                startX: 18
                startY: 9
                PathArc { x: 0; y: 9; radiusX: 9; radiusY: 9 }
                PathArc { x: 18; y: 9; radiusX: 9; radiusY: 9 }
            }
        }
    }

    Repeater {
        model: picker.swatchNames
        Swatch {
            id: colorSwatch
            required property int index
            required property string modelData
            objectName: "tint:" + modelData
            selected: picker.selected === 2 + index // after none and mode
            help: modelData
            onActivated: picker.chooseSwatch(index)
            Rectangle {
                id: disc
                readonly property color base: picker.swatchColors[colorSwatch.index]
                anchors.fill: parent
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.lighter(disc.base, 1.12) }
                    GradientStop { position: 1; color: disc.base }
                }
            }
        }
    }

    // The colour well: shows the fixed colour, else the mode's, and opens the colour picker.
    Swatch {
        objectName: "tint:custom"
        selected: false
        help: qsTr("Any colour")
        onActivated: colorPicker.show(picker.wellColor)
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: picker.wellColor
            Rectangle {
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: "white"
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.25)
            }
        }
    }

    TintColorPicker {
        id: colorPicker
        onPicked: (value) => picker.pickColor(value)
    }

    // One swatch: its fill 18 points across behind a hairline ring, and a selection ring in the
    // accent 0.5 points outside it. Only the round area takes clicks.
    component Swatch: Item {
        id: swatch
        property bool selected
        property string help
        default property alias fill: fillHolder.data
        signal activated()

        width: 23
        height: 23

        Item {
            id: fillHolder
            x: 2.5
            y: 2.5
            width: 18
            height: 18
        }
        Rectangle {
            x: 2.5
            y: 2.5
            width: 18
            height: 18
            radius: 9
            color: "transparent"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)
        }
        Rectangle {
            objectName: "selectionRing"
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: swatch.selected ? root.accent : "transparent"
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            function inside(mouse) {
                const dx = mouse.x - width / 2
                const dy = mouse.y - height / 2
                return dx * dx + dy * dy <= (width / 2) * (width / 2)
            }
            onPressed: (mouse) => { mouse.accepted = inside(mouse) }
            onClicked: (mouse) => { if (inside(mouse)) swatch.activated() }
        }
        ToolTip.visible: area.containsMouse
        ToolTip.text: swatch.help
        ToolTip.delay: 600
    }
}

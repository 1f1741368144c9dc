import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The decide card's token: a gold coin that spins about its upright axis, a die that turns in the
// plane, or a still thumb or sparkle. It shrinks a little while a roll is under way.
Item {
    id: root

    property DecideFace face
    property QtObject decider
    property real side: 40
    property var look

    readonly property string kind: face ? face.kind : "coin"
    readonly property int rolls: decider ? decider.rolls : 0
    readonly property bool rolling: decider ? decider.isRolling : false
    readonly property color accent: look ? look.accent : "grey"

    implicitWidth: side
    implicitHeight: side
    width: side
    height: side

    Item {
        id: drawing
        anchors.fill: parent
        scale: root.rolling ? 0.85 : 1
        Behavior on scale { DockSpring { response: 0.3; dampingFraction: 0.5; precision: 0.001 } }

        // The coin.
        Item {
            id: coin
            objectName: "coin"
            anchors.fill: parent
            visible: root.kind === "coin"

            property real turn: root.rolls * 720
            Behavior on turn { DockSpring { response: 0.65; dampingFraction: 0.62; precision: 0.5 } }
            transform: Rotation {
                origin.x: coin.width / 2
                origin.y: coin.height / 2
                axis { x: 0; y: 1; z: 0 }
                angle: coin.turn
            }

            Shape {
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    strokeColor: "transparent"
                    fillGradient: LinearGradient {
                        x1: 0; y1: 0; x2: root.side; y2: root.side
                        GradientStop { position: 0; color: Qt.rgba(1.0, 0.85, 0.4, 1) }
                        GradientStop { position: 1; color: Qt.rgba(0.85, 0.6, 0.15, 1) }
                    }
                    PathAngleArc {
                        centerX: root.side / 2; centerY: root.side / 2
                        radiusX: root.side / 2; radiusY: root.side / 2
                        startAngle: 0; sweepAngle: 360
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: root.side * 0.08
                radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.5)
                border.width: 1.2
                antialiasing: true
            }
            Text {
                objectName: "coinLetter"
                anchors.centerIn: parent
                text: root.face ? root.face.coinLetter : "H"
                textFormat: Text.PlainText
                color: Qt.rgba(0.55, 0.35, 0.05, 1)
                font.pixelSize: CardKit.textSize(root.side * 0.42)
                font.weight: Font.Black
            }
        }

        // The die: white pips through the faces of the accent die.
        Item {
            id: die
            objectName: "die"
            anchors.fill: parent
            visible: root.kind === "dice"

            property real turn: root.rolls * 360
            Behavior on turn { DockSpring { response: 0.65; dampingFraction: 0.62; precision: 0.5 } }
            rotation: turn

            Rectangle {
                anchors.centerIn: parent
                width: root.side * 0.62
                height: width
                radius: width * 0.12
                color: "white"
            }
            SymbolIcon {
                objectName: "dieFace"
                anchors.centerIn: parent
                name: root.face ? root.face.dieSymbol : "die.face.5.fill"
                size: root.side
                color: root.accent
            }
        }

        // The thumb or the sparkles, still.
        SymbolIcon {
            objectName: "tokenSymbol"
            anchors.fill: parent
            anchors.margins: root.side * 0.12
            visible: root.kind === "yesNo" || root.kind === "list"
            name: root.face ? root.face.tokenSymbol : "sparkles"
            size: root.side * 0.76
            color: root.accent
        }
    }
}

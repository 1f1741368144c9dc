import QtQuick
import QtQuick.Shapes
import Pelorin.UI

// The last item of the dock: what the classifier thinks of the app or page in front. A spinner
// while it is still judging; then the mode it belongs to, how sure it is and what is on screen.
// For the model's or the user's verdicts a click opens the corrections; a rule's verdict shows
// no menu. A new verdict (another key) fades the chip out and in again.
Item {
    id: root
    objectName: "verdictChip"

    required property DockViewModel dock
    readonly property bool compact: dock.vertical
    readonly property string key: dock.chipKey
    readonly property string form: chip.form
    readonly property bool classifying: form === "classifying"

    implicitWidth: classifying ? spinning.implicitWidth + 20
                               : compact ? 30 : Math.min(line.implicitWidth, 240) + 20
    implicitHeight: 30

    VerdictChipModel {
        id: chip
        dock: root.dock
    }

    // A new key is a new chip: it fades in after a moment.
    onKeyChanged: {
        if (!look.compositing) {
            opacity = 1
            return
        }
        fade.restart()
    }
    SequentialAnimation {
        id: fade
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 80; easing.type: Easing.OutQuad }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 180; easing.type: Easing.OutQuad }
    }
    DockBackgroundModel {
        id: look
        dock: root.dock
    }

    Rectangle {
        objectName: "chipBackground"
        anchors.fill: parent
        radius: height / 2
        color: root.classifying ? Qt.rgba(chip.secondary.r, chip.secondary.g, chip.secondary.b, 0.12)
                                : Qt.rgba(chip.color.r, chip.color.g, chip.color.b, 0.12)
    }

    // While the model judges: a spinner, and on a bottom dock "Classifying…".
    Row {
        id: spinning
        visible: root.classifying
        anchors.centerIn: parent
        spacing: 6

        // Three quarters of a ring turning once a second, drawn here rather than taken from the
        // controls library, which the dock loads nothing else from.
        Shape {
            objectName: "classifyingSpinner"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            enabled: false

            ShapePath {
                strokeColor: chip.secondary
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 8
                    centerY: 8
                    radiusX: 7
                    radiusY: 7
                    startAngle: -90
                    sweepAngle: 270
                }
            }

            NumberAnimation on rotation {
                running: root.classifying && root.visible
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        Text {
            objectName: "classifyingText"
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Classifying…")
            textFormat: Text.PlainText
            color: chip.secondary
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }

    // The verdict: symbol, text and what is on screen on one line, cut at 240; the symbol alone
    // on a side dock.
    Row {
        id: line
        objectName: "verdictLine"
        visible: !root.classifying && !root.compact
        x: 10
        width: Math.min(implicitWidth, 240)
        clip: implicitWidth > 240
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            color: chip.color
            size: 13
        }
        Text {
            id: verdictText
            objectName: "verdictText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            color: chip.textColor
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        Text {
            id: whatText
            objectName: "verdictWhat"
            anchors.verticalCenter: parent.verticalCenter
            // What is left of the 240 after the symbol and the text; cut with an ellipsis.
            width: Math.max(0, Math.min(implicitWidth, 240 - 13 - verdictText.implicitWidth - 8))
            elide: Text.ElideRight
            text: "· " + chip.what
            textFormat: Text.PlainText
            color: chip.secondary
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    SymbolIcon {
        visible: !root.classifying && root.compact
        anchors.centerIn: parent
        name: chip.symbol
        color: chip.color
        size: 15
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: !root.classifying
        onClicked: if (root.form === "menu") chip.popup()
    }

    DockToolTip {
        dock: root.dock
        target: root
        text: root.classifying ? ""
            : root.compact ? chip.sideToolTip
            : root.form === "menu" ? qsTr("Not right? Click to tell Pelorin") : ""
        hovering: mouse.containsMouse
    }

    Accessible.role: root.form === "menu" ? Accessible.ButtonMenu : Accessible.StaticText
    Accessible.name: root.classifying ? qsTr("Classifying…") : chip.sideToolTip
    Accessible.onPressAction: if (root.form === "menu") chip.popup()
}

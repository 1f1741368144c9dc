import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The timer card's details: a large countdown, Start/Pause/Resume, Skip and Reset, and the work
// phases done today.
Column {
    id: root

    property TimerFace face
    property color tint: "grey"
    property bool dark: false

    signal openSettings()

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 14
    focus: true
    Keys.onReturnPressed: root.face.primary()
    Keys.onEnterPressed: root.face.primary()

    // The countdown moves once a second while the popover shows and a phase runs.
    Timer {
        interval: 1000
        repeat: true
        running: root.face && root.face.running && root.visible
        onTriggered: root.face.refresh()
    }

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.title : ""
        symbol: root.face ? root.face.symbol : "timer"
        tint: root.tint
        dark: root.dark

        AbstractButton {
            objectName: "timerLengths"
            implicitWidth: 20
            implicitHeight: 20
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            contentItem: SymbolIcon {
                name: "slider.horizontal.3"
                size: 15
                color: root.secondaryText
            }
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: "Timer lengths"
            onClicked: root.openSettings()
        }
    }

    Text {
        objectName: "popoverCountdown"
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.face ? root.face.countdown : ""
        textFormat: Text.PlainText
        color: root.face && root.face.idle ? root.secondaryText : root.primaryText
        font.pixelSize: 46
        font.weight: Font.DemiBold
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        PillButton {
            objectName: "mainButton"
            title: root.face ? root.face.mainTitle : ""
            systemImage: root.face && root.face.running ? "pause.fill" : "play.fill"
            prominent: true
            tint: root.tint
            implicitHeight: 30
            width: Math.max(84, implicitWidth)
            onClicked: root.face.primary()
        }
        PillButton {
            objectName: "skipButton"
            title: "Skip"
            tint: root.dark ? "white" : "#555555"
            implicitHeight: 30
            onClicked: root.face.skip()
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: root.face ? root.face.skipHelp : ""
        }
        PillButton {
            objectName: "resetButton"
            title: "Reset"
            tint: root.dark ? "white" : "#555555"
            implicitHeight: 30
            enabled: root.face ? root.face.canReset : false
            onClicked: root.face.reset()
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: root.face && index < root.face.marks
                       ? root.tint
                       : Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.15)
            }
        }
        Text {
            objectName: "doneText"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 4
            text: root.face ? root.face.doneText : ""
            textFormat: Text.PlainText
            color: root.secondaryText
            font.pixelSize: 11
        }
    }
}

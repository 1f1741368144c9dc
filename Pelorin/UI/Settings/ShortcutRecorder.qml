import QtQuick
import QtQuick.Controls
import Pelorin.UI

// Records one keyboard shortcut. At rest a capsule shows the shortcut ("Super+Alt+F") or "Off";
// a click starts listening, the next key press with Ctrl, Alt or Super becomes the shortcut,
// Escape cancels and Delete turns it off. A refused combination is named beside the capsule.
// The arrow puts `standard` back. The owner stores what `edited` gives and hands it back as
// `shortcut`; `recording` tells it when listening starts and ends.
Row {
    id: root

    property var shortcut: null
    property var standard: null
    property bool isTaken: false
    // Takes a candidate ({keyCode, modifiers, key, text}); a non-empty text refuses it.
    property var refuse: null
    property color accent: SettingsAccent.color
    // The desktop's orange, for refusals and a taken shortcut.
    readonly property color warning: Qt.rgba(1.0, 0.58, 0.0, 1)

    signal edited(var shortcut)
    signal recording(bool isRecording)

    spacing: 8

    ShortcutRecorderModel {
        id: recorder
        shortcut: root.shortcut
        standard: root.standard
        isTaken: root.isTaken
        refuse: root.refuse
        onEdited: (value) => root.edited(value)
        onRecordingToggled: (on) => root.recording(on)
    }

    // Leaving the screen ends the listening too.
    onVisibleChanged: if (!visible) recorder.stop()
    Component.onDestruction: recorder.stop()

    Text {
        id: messageText
        objectName: "recorderMessage"
        anchors.verticalCenter: parent.verticalCenter
        // Kept while it fades out.
        property string shown
        text: shown
        textFormat: Text.PlainText
        color: root.warning
        font.pixelSize: 11
        font.weight: Font.Medium
        opacity: recorder.message.length > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Component.onCompleted: shown = recorder.message
        Connections {
            target: recorder
            function onChanged() {
                if (recorder.message.length > 0)
                    messageText.shown = recorder.message
            }
        }
    }

    PressScale {
        anchors.verticalCenter: parent.verticalCenter
        pressed: capsuleMouse.pressed

        Rectangle {
            id: capsule
            objectName: "recorderCapsule"
            width: Math.max(96, label.implicitWidth + 24)
            height: 26
            radius: height / 2
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: recorder.recording ? Qt.lighter(root.accent, 1.12)
                                              : Qt.rgba(SettingsTheme.primaryText.r, SettingsTheme.primaryText.g,
                                                        SettingsTheme.primaryText.b, capsuleMouse.containsMouse ? 0.1 : 0.06)
                }
                GradientStop {
                    position: 1
                    color: recorder.recording ? root.accent
                                              : Qt.rgba(SettingsTheme.primaryText.r, SettingsTheme.primaryText.g,
                                                        SettingsTheme.primaryText.b, capsuleMouse.containsMouse ? 0.1 : 0.06)
                }
            }
            border.width: 1
            border.color: recorder.outlined ? Qt.rgba(root.warning.r, root.warning.g,
                                                      root.warning.b, 0.6)
                                            : "transparent"

            Text {
                id: label
                objectName: "recorderLabel"
                anchors.centerIn: parent
                text: recorder.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.family: "monospace"
                color: recorder.recording ? "white"
                     : root.shortcut ? SettingsTheme.primaryText : SettingsTheme.secondaryText
            }

            MouseArea {
                id: capsuleMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: recorder.click()
                ToolTip.visible: containsMouse
                ToolTip.delay: 700
                ToolTip.text: recorder.toolTip
            }
        }
    }

    AbstractButton {
        id: resetButton
        objectName: "recorderReset"
        anchors.verticalCenter: parent.verticalCenter
        visible: recorder.showsReset
        hoverEnabled: true
        implicitWidth: 22
        implicitHeight: 22
        contentItem: SymbolIcon {
            name: "arrow.counterclockwise"
            color: resetButton.hovered ? SettingsTheme.primaryText : SettingsTheme.secondaryText
            size: 12
        }
        background: null
        onClicked: recorder.reset()
        ToolTip.visible: hovered
        ToolTip.delay: 700
        ToolTip.text: recorder.resetToolTip
    }
}

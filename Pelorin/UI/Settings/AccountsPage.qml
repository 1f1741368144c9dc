import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The settings page of the focus timer's lengths and the keys of the web services that widgets
// read.
Column {
    id: root

    property QtObject controller

    readonly property AccountsPageModel model: AccountsPageModel {
        controller: root.controller
    }

    spacing: 22

    // A small stepper: one step down or up, each end stops its button.
    component MinuteStepper: Row {
        id: stepper
        property int value
        property int from
        property int to
        property int step: 1
        property string title
        signal moved(int value)

        spacing: 1
        Accessible.name: title

        Repeater {
            model: [false, true]
            AbstractButton {
                id: stepButton
                required property bool modelData
                objectName: modelData ? "up" : "down"
                enabled: modelData ? stepper.value < stepper.to : stepper.value > stepper.from
                implicitWidth: 26
                implicitHeight: 22
                focusPolicy: Qt.StrongFocus
                Accessible.name: (modelData ? qsTr("More") : qsTr("Less")) + " " + stepper.title
                opacity: enabled ? 1 : Looks.disabledOpacity
                onClicked: stepper.moved(root.model.stepped(stepper.value, stepper.step,
                                                                   stepper.from, stepper.to, modelData))
                background: Rectangle {
                    radius: 6
                    color: stepButton.pressed ? Qt.darker(SettingsTheme.knob, 1.08) : SettingsTheme.knob
                    border.width: 1
                    border.color: stepButton.visualFocus ? SettingsAccent.color : SettingsTheme.cardStroke
                }
                contentItem: SymbolIcon {
                    name: stepButton.modelData ? "plus" : "minus"
                    color: SettingsTheme.primaryText
                    size: 13
                }
            }
        }
    }

    SettingsCard {
        objectName: "timerCard"
        width: root.width
        title: qsTr("Focus timer")

        Repeater {
            model: root.model.timerRows

            SettingsRow {
                id: timerRow
                required property var modelData
                readonly property int value: root.model[modelData.key]

                objectName: "timer:" + modelData.key
                title: modelData.title
                systemImage: modelData.symbol
                tint: modelData.tint
                divider: modelData.divider

                Text {
                    objectName: "minutes"
                    text: qsTr("%1 min").arg(timerRow.value)
                    textFormat: Text.PlainText
                    color: SettingsTheme.secondaryText
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignRight
                    // Wide enough for the longest value, so the digits don't shift the stepper.
                    Layout.preferredWidth: widest.advanceWidth
                    TextMetrics {
                        id: widest
                        font.pixelSize: 13
                        text: qsTr("%1 min").arg(888)
                    }
                }
                MinuteStepper {
                    title: timerRow.modelData.title
                    value: timerRow.value
                    from: timerRow.modelData.from
                    to: timerRow.modelData.to
                    step: timerRow.modelData.step
                    onMoved: value => root.model[timerRow.modelData.key] = value
                }
            }
        }
    }

    SettingsCard {
        objectName: "accountsCard"
        width: root.width
        title: qsTr("Accounts")

        // The keyring can't be read: what is shown of the keys may be out of date.
        RowLayout {
            objectName: "keyringNotice"
            visible: root.model.keyringText.length > 0
            spacing: 10
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 6

            SymbolIcon {
                name: "lock.fill"
                color: SettingsTheme.dark ? "#ff453a" : "#d70015"
                size: 15
            }
            Text {
                objectName: "keyringText"
                text: root.model.keyringText
                textFormat: Text.PlainText
                color: SettingsTheme.primaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "retryKeyring"
                title: qsTr("Try Again")
                onClicked: root.model.retryKeyring()
            }
        }

        Repeater {
            model: root.model.serviceRows

            AccountRow {
                required property var modelData
                service: modelData
                page: root.model
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The first-run window's content: a welcome, the choice of modes, and the closing step.
Item {
    id: root

    required property OnboardingModel onboarding

    implicitWidth: 640
    implicitHeight: 520

    SystemPalette {
        id: systemPalette
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Welcome.
            ColumnLayout {
                objectName: "welcome"
                visible: root.onboarding.step === "welcome"
                anchors.centerIn: parent
                spacing: 22

                SymbolIcon {
                    name: "dock.rectangle"
                    color: systemPalette.highlight
                    size: 54
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: qsTr("Welcome to Pelorin")
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.bold: true
                    Layout.alignment: Qt.AlignHCenter
                }
                ColumnLayout {
                    spacing: 14
                    Layout.preferredWidth: 320
                    Layout.topMargin: 6
                    Layout.alignment: Qt.AlignHCenter

                    Repeater {
                        model: [
                            { symbol: "square.stack", text: qsTr("Each mode shows only its apps") },
                            { symbol: "hand.raised", text: qsTr("I ask before you drift") },
                            { symbol: "lock", text: qsTr("Everything stays on this computer") },
                        ]
                        RowLayout {
                            required property var modelData
                            spacing: 12
                            SymbolIcon {
                                name: parent.modelData.symbol
                                color: systemPalette.highlight
                                size: 20
                                Layout.preferredWidth: 26
                            }
                            Text {
                                text: parent.modelData.text
                                textFormat: Text.PlainText
                                font.pixelSize: 18
                            }
                        }
                    }
                }
            }

            // The choice of modes.
            ColumnLayout {
                objectName: "modes"
                visible: root.onboarding.step === "modes"
                anchors.fill: parent
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                anchors.topMargin: 24
                anchors.bottomMargin: 24
                spacing: 18

                Text {
                    text: qsTr("Pick your modes")
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.bold: true
                    Layout.alignment: Qt.AlignHCenter
                }

                GridLayout {
                    columns: 3
                    columnSpacing: 12
                    rowSpacing: 12
                    Layout.fillWidth: true

                    Repeater {
                        model: root.onboarding.templates

                        Rectangle {
                            id: card
                            required property var modelData

                            objectName: "template:" + modelData.id
                            radius: 12
                            color: modelData.picked
                                ? Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.12)
                                : Qt.rgba(0, 0, 0, 0.04)
                            border.width: modelData.picked ? 2 : 1
                            border.color: modelData.picked ? modelData.color : Qt.rgba(0, 0, 0, 0.1)
                            implicitHeight: cardColumn.implicitHeight + 24
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1

                            ColumnLayout {
                                id: cardColumn
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 10

                                RowLayout {
                                    spacing: 6
                                    Layout.fillWidth: true
                                    SymbolIcon {
                                        name: card.modelData.symbol
                                        color: card.modelData.color
                                        size: 18
                                    }
                                    Text {
                                        text: card.modelData.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Rectangle {
                                        visible: card.modelData.picked
                                        radius: height / 2
                                        color: card.modelData.color
                                        implicitWidth: badge.implicitWidth + 12
                                        implicitHeight: badge.implicitHeight + 4
                                        Text {
                                            id: badge
                                            anchors.centerIn: parent
                                            text: card.modelData.badge
                                            textFormat: Text.PlainText
                                            color: "white"
                                            font.pixelSize: 11
                                            font.weight: Font.DemiBold
                                            font.family: "monospace"
                                        }
                                    }
                                }
                                Row {
                                    spacing: 4
                                    height: 24
                                    Repeater {
                                        model: card.modelData.icons
                                        Image {
                                            required property string modelData
                                            source: modelData
                                            width: 24
                                            height: 24
                                            sourceSize: Qt.size(48, 48)
                                        }
                                    }
                                    Text {
                                        visible: text.length > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: card.modelData.more
                                        textFormat: Text.PlainText
                                        color: Qt.rgba(0, 0, 0, 0.55)
                                        font.pixelSize: 11
                                    }
                                }
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.onboarding.toggle(card.modelData.id)
                            }
                        }
                    }
                }
            }

            // The closing step.
            ColumnLayout {
                objectName: "done"
                visible: root.onboarding.step === "done"
                anchors.centerIn: parent
                spacing: 22

                SymbolIcon {
                    name: "checkmark.circle.fill"
                    color: "#34c759"
                    size: 54
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: qsTr("You're set")
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.bold: true
                    Layout.alignment: Qt.AlignHCenter
                }
                Rectangle {
                    radius: 12
                    color: Qt.rgba(0, 0, 0, 0.05)
                    implicitWidth: 300
                    implicitHeight: summary.implicitHeight + 32
                    Layout.alignment: Qt.AlignHCenter

                    Column {
                        id: summary
                        x: 16
                        y: 16
                        spacing: 10
                        Repeater {
                            model: root.onboarding.summary
                            Row {
                                required property var modelData
                                spacing: 10
                                Text {
                                    text: parent.modelData.badge
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(0, 0, 0, 0.55)
                                    font.family: "monospace"
                                }
                                SymbolIcon {
                                    width: 22
                                    name: parent.modelData.symbol
                                    color: parent.modelData.color
                                    size: 15
                                }
                                Text {
                                    text: parent.modelData.name
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
                CheckBox {
                    objectName: "openAtLogin"
                    text: qsTr("Open Pelorin at login")
                    checked: root.onboarding.openAtLogin
                    onToggled: root.onboarding.openAtLogin = checked
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }

        Rectangle {
            color: Qt.rgba(0, 0, 0, 0.1)
            implicitHeight: 1
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16

            Button {
                objectName: "back"
                visible: root.onboarding.showsBack
                text: qsTr("Back")
                onClicked: root.onboarding.go(-1)
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "forward"
                text: root.onboarding.forwardTitle
                enabled: root.onboarding.forwardEnabled
                highlighted: true
                onClicked: root.onboarding.forward()
            }
        }
    }

    Keys.onReturnPressed: root.onboarding.forward()
    Keys.onEnterPressed: root.onboarding.forward()
    focus: true
}

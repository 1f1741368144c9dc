import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The gate card: the app or site held back, the mode it belongs to, and four ways out.
Item {
    id: root

    required property GateViewModel gate

    visible: gate.isShown
    implicitWidth: gate.isShown ? card.width + 72 : 0
    implicitHeight: gate.isShown ? card.height + 72 : 0

    Rectangle {
        id: card
        x: 36
        y: 36
        width: 380
        height: column.implicitHeight + 44
        radius: 26
        color: Qt.rgba(0.97, 0.97, 0.98, 0.96)
        border.color: Qt.rgba(0, 0, 0, 0.08)

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 22
            spacing: 16

            RowLayout {
                spacing: 12
                Layout.fillWidth: true

                Item {
                    width: 44
                    height: 44

                    Image {
                        anchors.fill: parent
                        visible: root.gate.iconSource.length > 0
                        source: root.gate.iconSource
                        sourceSize: Qt.size(88, 88)
                        fillMode: Image.PreserveAspectCrop
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: root.gate.iconSource.length === 0
                        radius: 10
                        color: Qt.rgba(root.gate.ownerColor.r, root.gate.ownerColor.g,
                                       root.gate.ownerColor.b, 0.15)
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "globe"
                            color: root.gate.ownerColor
                            size: 22
                        }
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true

                    Text {
                        objectName: "name"
                        text: root.gate.name
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Row {
                        spacing: 4
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: root.gate.ownerSymbol
                            color: root.gate.ownerColor
                            size: 12
                        }
                        Text {
                            objectName: "ownerLine"
                            text: root.gate.ownerLine
                            textFormat: Text.PlainText
                            color: root.gate.ownerColor
                            font.pixelSize: 12
                        }
                    }
                }
            }

            Text {
                text: qsTr("Stay focused, or switch?")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }

            Row {
                visible: root.gate.usedUpLine.length > 0
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock.fill"
                    color: Qt.rgba(0, 0, 0, 0.55)
                    size: 13
                }
                Text {
                    text: root.gate.usedUpLine
                    textFormat: Text.PlainText
                    color: Qt.rgba(0, 0, 0, 0.55)
                    font.pixelSize: 13
                }
            }

            TextField {
                objectName: "reason"
                visible: root.gate.reasonRequired
                placeholderText: qsTr("Why switch now?")
                text: root.gate.reason
                onTextEdited: root.gate.reason = text
                onAccepted: root.gate.switchToOwner()
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                Button {
                    objectName: "stay"
                    text: qsTr("Stay")
                    highlighted: true
                    palette.button: root.gate.stayColor
                    palette.buttonText: "white"
                    onClicked: root.gate.stay()
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                Button {
                    objectName: "switch"
                    text: root.gate.switchTitle
                    enabled: root.gate.switchEnabled
                    contentItem: Text {
                        text: parent.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        opacity: parent.enabled ? 1 : 0.4
                    }
                    onClicked: root.gate.switchToOwner()
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }

            Row {
                spacing: 16
                Layout.alignment: Qt.AlignHCenter

                Button {
                    objectName: "allowOnce"
                    text: qsTr("Allow once")
                    flat: true
                    onClicked: root.gate.allowOnce()
                }
                Button {
                    objectName: "addToMode"
                    text: root.gate.addTitle
                    flat: true
                    contentItem: Text {
                        text: parent.text
                        textFormat: Text.PlainText
                        color: Qt.rgba(0, 0, 0, 0.55)
                    }
                    onClicked: root.gate.addToMode()
                }
            }

            Text {
                visible: root.gate.isSwitching
                text: qsTr("Each extra press cuts the wait")
                textFormat: Text.PlainText
                color: Qt.rgba(0, 0, 0, 0.55)
                font.pixelSize: 11
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
}

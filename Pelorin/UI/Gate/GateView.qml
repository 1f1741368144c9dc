import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// The gate card: the app or site held back, the mode it belongs to, and four ways out.
// Return is Stay unless a reason is asked for; then it goes to the reason field, which switches.
FocusScope {
    id: root

    required property GateViewModel gate

    readonly property color secondaryColor: Qt.rgba(0, 0, 0, 0.55)
    // How round the card is; the panel shapes its window to the card by it.
    readonly property real glassRadius: 26

    visible: gate.isShown
    focus: true
    implicitWidth: gate.isShown ? card.width + 72 : 0
    implicitHeight: gate.isShown ? card.height + 72 : 0

    Keys.onReturnPressed: (event) => root.returnPressed(event)
    Keys.onEnterPressed: (event) => root.returnPressed(event)

    function returnPressed(event) {
        if (!gate.isShown || gate.reasonRequired) {
            event.accepted = false
            return
        }
        gate.stay()
    }

    // A button of the card's main row: filled with `tint` when prominent, else outlined; its
    // label is what it holds. The card's few controls are drawn here, so that the panel, made at
    // start-up, loads no controls library.
    component CardButton: Item {
        id: button
        property string text
        property bool prominent: false
        property color tint: "#3b82f6"
        readonly property bool down: tap.pressed && tap.containsMouse
        default property alias label: face.data
        signal clicked()

        implicitHeight: 34
        opacity: enabled ? 1 : Looks.disabledOpacity
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: if (enabled) clicked()

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: button.prominent ? button.tint : Qt.rgba(1, 1, 1, 0.55)
            border.width: button.prominent ? 0 : 1
            border.color: Qt.rgba(0, 0, 0, 0.14)
            scale: button.down ? 0.94 : 1
            Behavior on scale { NumberAnimation { duration: 120 } }
        }
        Item {
            id: face
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    // A borderless text button of the secondary row.
    component TextButton: Text {
        id: textButton
        signal clicked()

        padding: 2
        textFormat: Text.PlainText
        color: root.secondaryColor
        font.pixelSize: 13
        opacity: (enabled ? 1 : Looks.disabledOpacity) * (textTap.pressed ? 0.6 : 1)
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: if (enabled) clicked()

        MouseArea {
            id: textTap
            anchors.fill: parent
            onClicked: textButton.clicked()
        }
    }

    Rectangle {
        id: card
        x: 36
        y: 36
        width: 380
        height: column.implicitHeight + 44
        radius: root.glassRadius
        // Opaque: nothing blurs what lies behind it, and text there would read through.
        color: Qt.rgba(0.97, 0.97, 0.98, 1)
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
                    implicitWidth: 44
                    implicitHeight: 44

                    Image {
                        objectName: "appIcon"
                        anchors.fill: parent
                        visible: root.gate.iconSource.length > 0
                        source: root.gate.iconSource
                        sourceSize: Qt.size(88, 88)
                        fillMode: Image.PreserveAspectCrop
                    }
                    Rectangle {
                        objectName: "siteIcon"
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
                    RowLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        SymbolIcon {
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
                            elide: Text.ElideRight
                            Layout.fillWidth: true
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

            RowLayout {
                objectName: "usedUp"
                visible: root.gate.usedUpLine.length > 0
                spacing: 6
                Layout.fillWidth: true
                SymbolIcon {
                    name: "lock.fill"
                    color: root.secondaryColor
                    size: 13
                }
                Text {
                    objectName: "usedUpLine"
                    text: root.gate.usedUpLine
                    textFormat: Text.PlainText
                    color: root.secondaryColor
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Rectangle {
                visible: root.gate.reasonRequired
                implicitHeight: 28
                radius: 8
                color: "white"
                border.width: reasonField.activeFocus ? 2 : 1
                border.color: reasonField.activeFocus ? root.gate.stayColor : Qt.rgba(0, 0, 0, 0.2)
                Layout.fillWidth: true

                Text {
                    anchors.fill: reasonField
                    visible: reasonField.text.length === 0
                    text: qsTr("Why switch now?")
                    textFormat: Text.PlainText
                    color: Qt.rgba(0, 0, 0, 0.4)
                    font: reasonField.font
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                TextInput {
                    id: reasonField
                    objectName: "reason"
                    anchors.fill: parent
                    anchors.leftMargin: 9
                    anchors.rightMargin: 9
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    selectByMouse: true
                    font.pixelSize: 13
                    // Typing goes here whenever a reason is asked for.
                    focus: parent.visible
                    text: root.gate.reason
                    onTextEdited: root.gate.reason = text
                    onAccepted: root.gate.switchToOwner()
                    // The field lets Return pass on after it switched; stop it here, or the card
                    // would take it for Stay once the switch waits and no reason is asked for.
                    Keys.priority: Keys.AfterItem
                    Keys.onReturnPressed: (event) => event.accepted = true
                    Keys.onEnterPressed: (event) => event.accepted = true
                }
            }

            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                CardButton {
                    id: stayButton
                    objectName: "stay"
                    text: qsTr("Stay")
                    prominent: true
                    tint: root.gate.stayColor
                    Text {
                        anchors.fill: parent
                        text: stayButton.text
                        textFormat: Text.PlainText
                        color: "white"
                        font.weight: Font.Medium
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: root.gate.stay()
                }
                CardButton {
                    id: switchButton
                    objectName: "switch"
                    text: root.gate.switchTitle
                    enabled: root.gate.switchEnabled
                    Item {
                        id: switchLabel
                        anchors.fill: parent
                        // The widest digit of the label's font.
                        readonly property real digitWidth: Math.max(
                            ..."0123456789".split("").map(d => fontMetrics.advanceWidth(d)))

                        implicitWidth: root.gate.isSwitching ? countdownRow.implicitWidth
                                                              : goLabel.implicitWidth
                        implicitHeight: goLabel.implicitHeight
                        Text {
                            id: goLabel
                            anchors.fill: parent
                            visible: !root.gate.isSwitching
                            text: switchButton.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        // The countdown with every digit in a cell of one width, so the label
                        // keeps still as it counts.
                        Row {
                            id: countdownRow
                            anchors.centerIn: parent
                            visible: root.gate.isSwitching
                            Text {
                                // The title without its countdown: "Switching in ".
                                text: root.gate.switchTitle.slice(
                                    0, root.gate.switchTitle.length - root.gate.countdown.length)
                                textFormat: Text.PlainText
                            }
                            Repeater {
                                model: root.gate.countdown.split("")
                                Text {
                                    required property string modelData
                                    width: modelData >= "0" && modelData <= "9"
                                           ? switchLabel.digitWidth : implicitWidth
                                    text: modelData
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                        }
                        FontMetrics {
                            id: fontMetrics
                            font: goLabel.font
                        }
                    }
                    onClicked: root.gate.switchToOwner()
                }
            }

            Row {
                spacing: 16
                Layout.alignment: Qt.AlignHCenter

                TextButton {
                    objectName: "allowOnce"
                    text: qsTr("Allow once")
                    onClicked: root.gate.allowOnce()
                }
                TextButton {
                    objectName: "addToMode"
                    text: root.gate.addTitle
                    onClicked: root.gate.addToMode()
                }
            }

            Text {
                objectName: "hint"
                visible: root.gate.isSwitching
                text: qsTr("Each extra press cuts the wait")
                textFormat: Text.PlainText
                color: root.secondaryColor
                font.pixelSize: 11
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
}

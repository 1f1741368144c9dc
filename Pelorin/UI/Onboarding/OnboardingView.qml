import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The first-run window's content: a welcome, the choice of modes, the browser extension's
// set-up, and the closing step. A new step slides in from the trailing edge while the old one
// slides out toward the leading edge, whichever way the user goes.
Item {
    id: root

    required property OnboardingModel onboarding

    implicitWidth: 640
    implicitHeight: 520

    SystemPalette {
        id: systemPalette
    }

    readonly property color green: "#34c759"

    // One step's content: `offset` 0 shows it, 1 puts it past the trailing edge, -1 past the
    // leading one; it fades the farther out it is.
    component Page: Item {
        property real offset: 1
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        x: offset * width
        opacity: 1 - Math.min(1, Math.abs(offset))
        visible: Math.abs(offset) < 0.999
        enabled: Math.abs(offset) < 0.01
    }

    // A numbered instruction with its button.
    component SetupStep: RowLayout {
        id: setupStep
        property int number
        property string text
        property string buttonTitle
        signal activated()

        spacing: 12
        Layout.fillWidth: true

        SystemPalette {
            id: stepPalette
        }
        Rectangle {
            implicitWidth: 22
            implicitHeight: 22
            radius: 11
            color: stepPalette.highlight
            Layout.alignment: Qt.AlignTop
            Text {
                anchors.centerIn: parent
                text: setupStep.number
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Text {
                text: setupStep.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                Layout.fillWidth: true
            }
            Button {
                objectName: "setupStep" + setupStep.number
                text: setupStep.buttonTitle
                onClicked: setupStep.activated()
            }
        }
    }

    // The step shown and the one before it, for the slide between them.
    property string shownStep: "welcome"
    Connections {
        target: root.onboarding
        function onStepChanged() {
            const next = root.onboarding.step;
            if (next === root.shownStep)
                return;
            const outgoing = root.page(root.shownStep);
            const incoming = root.page(next);
            root.shownStep = next;
            leave.stop();
            enter.stop();
            for (const other of [welcomePage, modesPage, browserPage, donePage]) {
                if (other !== outgoing && other !== incoming)
                    other.offset = 1;
            }
            if (outgoing) {
                leave.target = outgoing;
                leave.from = outgoing.offset;
                leave.to = -1;
                leave.start();
            }
            incoming.offset = 1;
            enter.target = incoming;
            enter.from = 1;
            enter.to = 0;
            enter.start();
        }
    }
    function page(step) {
        return { welcome: welcomePage, modes: modesPage, browser: browserPage, done: donePage }[step];
    }
    DockSpring {
        id: enter
        property: "offset"
        response: 0.4
        precision: 0.001
    }
    DockSpring {
        id: leave
        property: "offset"
        response: 0.4
        precision: 0.001
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: stage
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // Welcome.
            Page {
                id: welcomePage
                offset: 0
                ColumnLayout {
                    objectName: "welcome"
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

            }

            // The choice of modes.
            Page {
                id: modesPage
                ColumnLayout {
                    objectName: "modes"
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

                                    // The mode keys read longer than one glyph ("Super+Alt+1"),
                                    // so the name has a line of its own under the symbol and key.
                                    RowLayout {
                                        spacing: 6
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 20
                                        SymbolIcon {
                                            name: card.modelData.symbol
                                            color: card.modelData.color
                                            size: 18
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                        Rectangle {
                                            visible: card.modelData.picked && card.modelData.badge.length > 0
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
                                    Text {
                                        text: card.modelData.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                        Layout.topMargin: -4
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

            }

            // The browser extension's set-up.
            Page {
                id: browserPage
                ColumnLayout {
                    objectName: "browser"
                    anchors.centerIn: parent
                    spacing: 22

                    SymbolIcon {
                        name: "puzzlepiece.extension"
                        color: systemPalette.highlight
                        size: 54
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Text {
                        text: qsTr("Gate websites too")
                        textFormat: Text.PlainText
                        font.pixelSize: 26
                        font.bold: true
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Rectangle {
                        radius: 12
                        color: Qt.rgba(0, 0, 0, 0.05)
                        implicitWidth: 460
                        implicitHeight: instructions.implicitHeight + 32
                        Layout.alignment: Qt.AlignHCenter

                        ColumnLayout {
                            id: instructions
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 16

                            SetupStep {
                                number: 1
                                text: root.onboarding.openStepText
                                buttonTitle: root.onboarding.openStepButton
                                onActivated: root.onboarding.openExtensionsPage()
                            }
                            SetupStep {
                                number: 2
                                text: root.onboarding.pickStepText
                                buttonTitle: qsTr("Show Extension Folder")
                                onActivated: root.onboarding.showExtensionFolder()
                            }
                        }
                    }
                    Item {
                        objectName: "status"
                        implicitHeight: 22
                        Layout.fillWidth: true

                        RowLayout {
                            objectName: "waiting"
                            visible: root.onboarding.connectedBrowser.length === 0
                            anchors.centerIn: parent
                            spacing: 8
                            BusyIndicator {
                                objectName: "busy"
                                running: parent.visible
                                // The style's own padding would leave a speck of 18 points.
                                padding: 0
                                implicitWidth: 18
                                implicitHeight: 18
                                Layout.preferredWidth: 18
                                Layout.preferredHeight: 18
                            }
                            Text {
                                text: qsTr("Waiting for the extension\u2026")
                                textFormat: Text.PlainText
                                color: Qt.rgba(0, 0, 0, 0.55)
                                font.pixelSize: 13
                            }
                        }
                        RowLayout {
                            objectName: "connected"
                            visible: root.onboarding.connectedBrowser.length > 0
                            anchors.centerIn: parent
                            spacing: 6
                            SymbolIcon {
                                name: "checkmark.circle.fill"
                                color: root.green
                                size: 16
                            }
                            Text {
                                text: qsTr("Connected to %1").arg(root.onboarding.connectedBrowser)
                                textFormat: Text.PlainText
                                color: root.green
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }

            // The closing step.
            Page {
                id: donePage
                ColumnLayout {
                    objectName: "done"
                    anchors.centerIn: parent
                    spacing: 22

                    SymbolIcon {
                        name: "checkmark.circle.fill"
                        color: root.green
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

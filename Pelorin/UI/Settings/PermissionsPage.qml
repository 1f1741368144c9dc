import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// The permissions page: for each thing Pelorin needs the desktop to let it do, whether it may,
// how that is granted on Linux and the one step towards it; then whether the browser extension
// is connected.
Column {
    id: root

    property QtObject controller
    readonly property PermissionsPageModel page: PermissionsPageModel {
        controller: root.controller
    }

    spacing: 22

    SettingsCard {
        objectName: "permissionsCard"
        width: root.width

        Repeater {
            model: root.page.rows

            SettingsRow {
                id: row
                required property var modelData
                required property int index

                objectName: "permissionRow"
                Layout.fillWidth: true
                title: modelData.title
                status: modelData.status
                systemImage: modelData.symbol
                tint: modelData.tint
                divider: modelData.divider

                AllowedLabel {
                    visible: row.modelData.allowed
                    text: qsTr("Allowed")
                }
                PillButton {
                    visible: row.modelData.button.length > 0
                    title: row.modelData.button
                    onClicked: root.page.act(row.index)
                }
                Text {
                    visible: row.modelData.refused.length > 0
                    text: row.modelData.refused
                    textFormat: Text.PlainText
                    color: SettingsTheme.secondaryText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    SettingsCard {
        objectName: "browserCard"
        width: root.width
        title: qsTr("Browser")

        SettingsRow {
            objectName: "browserRow"
            Layout.fillWidth: true
            title: root.page.browserTitle
            systemImage: "globe"
            tint: Qt.rgba(0.16, 0.71, 0.75, 1)

            PillButton {
                visible: !root.page.browserConnected
                title: qsTr("Set Up…")
                onClicked: root.page.setUpExtension()
            }
            AllowedLabel {
                visible: root.page.browserConnected
                text: qsTr("Connected")
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// The about page: the app's mark, name and version; updates, feedback and the consent to be
// offered crash reports; and quitting.
Column {
    id: root

    property QtObject controller
    readonly property AboutPageModel page: AboutPageModel {
        controller: root.controller
    }

    spacing: 22

    SettingsCard {
        objectName: "aboutHeader"
        width: root.width

        // A plain item, so that the header takes the card's whole width and centres in it.
        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 44

            Column {
                id: header
                anchors.horizontalCenter: parent.horizontalCenter
                y: 22
                spacing: 10

                // The app's own icon.
                AppIcon {
                    objectName: "aboutIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 100
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Pelorin"
                    textFormat: Text.PlainText
                    color: SettingsTheme.primaryText
                    font.pixelSize: 22
                    font.bold: true
                }
                Text {
                    objectName: "versionText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.page.versionText
                    textFormat: Text.PlainText
                    color: SettingsTheme.secondaryText
                    font.pixelSize: 13
                }
            }
        }
    }

    SettingsCard {
        objectName: "aboutSettings"
        width: root.width

        SettingsRow {
            objectName: "updatesRow"
            Layout.fillWidth: true
            title: qsTr("Updates")
            status: root.page.updatesStatus
            systemImage: "arrow.down.circle.fill"
            tint: Qt.rgba(0.24, 0.52, 0.98, 1)
            divider: true

            PillButton {
                objectName: "checkForUpdates"
                title: qsTr("Check for Updates…")
                enabled: root.page.updatesAvailable
                onClicked: root.page.checkForUpdates()
            }
        }
        SettingsToggle {
            objectName: "checkAutomatically"
            Layout.fillWidth: true
            title: qsTr("Check automatically")
            systemImage: "clock.arrow.circlepath"
            tint: SettingsTheme.grey
            isOn: root.page.automaticallyChecks
            enabled: root.page.updatesAvailable
            divider: true
            onToggled: on => root.page.automaticallyChecks = on
        }
        SettingsRow {
            Layout.fillWidth: true
            title: qsTr("Send feedback")
            systemImage: "envelope.fill"
            tint: Qt.rgba(0.2, 0.75, 0.38, 1)
            divider: true

            PillButton {
                title: qsTr("Write…")
                onClicked: root.page.writeFeedback()
            }
        }
        SettingsToggle {
            objectName: "crashReports"
            Layout.fillWidth: true
            title: qsTr("Offer to send crash reports")
            systemImage: "ladybug.fill"
            tint: Qt.rgba(0.98, 0.36, 0.32, 1)
            isOn: root.page.crashReports
            onToggled: on => root.page.crashReports = on
        }
    }

    SettingsCard {
        objectName: "quitCard"
        width: root.width

        SettingsRow {
            Layout.fillWidth: true
            title: qsTr("Quit Pelorin")
            systemImage: "power"
            tint: SettingsTheme.grey

            PillButton {
                objectName: "quitButton"
                title: qsTr("Quit")
                onClicked: root.page.quit()
            }
        }
    }
}

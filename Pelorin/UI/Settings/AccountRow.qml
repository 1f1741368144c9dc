import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The row of one web service on the accounts page. Not connected: a link to make a key and a
// field to paste it into; connected: a mark and "Remove". The typed key lives only in the field
// until it is handed to the keyring.
ColumnLayout {
    id: row

    // A row of `AccountsPageModel.serviceRows`.
    required property var service
    required property AccountsPageModel page
    property bool divider: service.divider
    // The text typed into the key field.
    property string key: ""

    readonly property string name: service.service
    readonly property bool connected: page ? page.connected.indexOf(name) >= 0 : false
    readonly property bool busy: page ? page.busy.indexOf(name) >= 0 : false
    readonly property string error: page ? page.errors[name] || "" : ""
    // What is known of the saved key: { text, symbol, tone }.
    readonly property var keyState: page ? page.keyStates[name] || null : null

    function save() {
        row.page.save(row.name, row.key)
        row.key = ""
        field.clear()
    }

    objectName: "account:" + name
    spacing: 0
    Layout.fillWidth: true

    SettingsRow {
        title: row.service.title
        systemImage: row.service.symbol
        tint: row.service.tint
        status: row.busy ? (row.connected ? qsTr("Removing…") : qsTr("Saving…")) : ""

        RowLayout {
            visible: row.connected
            spacing: 10
            AllowedLabel {
                objectName: "connectedLabel"
                text: row.keyState ? row.keyState.text : ""
                symbol: row.keyState ? row.keyState.symbol : "checkmark.circle.fill"
                tone: !row.keyState || row.keyState.tone === "green" ? SettingsTheme.green
                    : row.keyState.tone === "red" ? (SettingsTheme.dark ? "#ff453a" : "#d70015")
                    : SettingsTheme.secondaryText
            }
            PillButton {
                objectName: "remove"
                title: qsTr("Remove")
                enabled: !row.busy
                onClicked: row.page.remove(row.name)
            }
        }

        Text {
            objectName: "getKey"
            visible: !row.connected
            text: qsTr("Get a key")
            textFormat: Text.PlainText
            color: SettingsAccent.color
            font.pixelSize: 12
            font.underline: linkMouse.containsMouse
            MouseArea {
                id: linkMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: row.page.openKeyPage(row.name)
            }
        }
    }

    RowLayout {
        visible: !row.connected
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 42
        Layout.bottomMargin: 10

        TextField {
            id: field
            objectName: "keyField"
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText
            placeholderText: row.service.placeholder
            Accessible.name: row.service.fieldLabel
            font.pixelSize: 13
            Layout.fillWidth: true
            onTextEdited: row.key = text
            onAccepted: row.save()
        }

        PillButton {
            objectName: "save"
            title: qsTr("Save")
            enabled: !!row.page && row.page.canSave(row.key) && !row.busy
            onClicked: row.save()
        }
    }

    // What went wrong with the last save or removal, until the next one.
    Text {
        objectName: "error"
        visible: row.error.length > 0
        text: row.error
        textFormat: Text.PlainText
        color: SettingsTheme.dark ? "#ff453a" : "#d70015"
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 42
        Layout.bottomMargin: 10
    }

    Rectangle {
        visible: row.divider
        implicitHeight: 1
        color: SettingsTheme.separator
        Layout.fillWidth: true
        Layout.leftMargin: 42
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The sheet that adds installed apps to a mode and takes them out: a search field, every
// matching app with its icon and a mark when the mode holds it, and "Done". Each click is stored
// at once.
FocusScope {
    id: root

    required property ModeEditorModel editor
    required property string modeID

    signal done()

    implicitWidth: 400
    implicitHeight: 480

    Rectangle {
        anchors.fill: parent
        color: SettingsTheme.card
        radius: 10
    }

    AppPickerModel {
        id: picker
        editor: root.editor
        modeID: root.modeID
        search: searchField.text
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            id: searchField
            objectName: "search"
            placeholderText: qsTr("Search apps")
            focus: true
            Layout.fillWidth: true
            Layout.margins: 12
            Keys.onReturnPressed: root.done()
            Keys.onEnterPressed: root.done()
        }

        ListView {
            id: list
            objectName: "apps"
            clip: true
            model: picker.apps
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {}

            delegate: AbstractButton {
                id: row
                required property var modelData
                objectName: "app:" + modelData.bundleID
                width: list.width
                implicitHeight: 36
                leftPadding: 14
                rightPadding: 14
                hoverEnabled: true
                // The search field keeps the keyboard: typing goes on searching.
                focusPolicy: Qt.NoFocus
                onClicked: picker.toggle(row.modelData.bundleID)

                background: Rectangle {
                    color: row.hovered ? Qt.rgba(0, 0, 0, 0.04) : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 10
                    Image {
                        visible: row.modelData.icon.length > 0
                        source: row.modelData.icon
                        sourceSize: Qt.size(44, 44)
                        fillMode: Image.PreserveAspectFit
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                    }
                    Text {
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        color: SettingsTheme.primaryText
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    SymbolIcon {
                        objectName: "mark"
                        name: row.modelData.member ? "checkmark.circle.fill" : "plus.circle"
                        color: row.modelData.member ? picker.color : SettingsTheme.secondaryText
                        size: 17
                    }
                }
            }
        }

        Rectangle {
            implicitHeight: 1
            color: SettingsTheme.separator
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "done"
                text: qsTr("Done")
                prominent: true
                onClicked: root.done()
            }
        }
    }

    // Return anywhere in the sheet is "Done".
    Keys.onReturnPressed: root.done()
    Keys.onEnterPressed: root.done()
}

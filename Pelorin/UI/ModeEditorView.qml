import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The "Modes" window: the list of modes with their names and symbols.
Item {
    id: root

    required property ModeEditorModel editor

    implicitWidth: 720
    implicitHeight: 520

    ListView {
        objectName: "modes"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 2
        model: root.editor.modes

        delegate: Row {
            required property var modelData
            spacing: 10
            height: 32

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: parent.modelData.symbol
                color: parent.modelData.color
                size: 16
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: parent.modelData.name
                textFormat: Text.PlainText
                font.pixelSize: 13
            }
        }
    }
}

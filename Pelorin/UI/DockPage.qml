import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The settings page of the dock: where it sits, how big it is, auto-hide, and replacing the
// system dock.
ColumnLayout {
    id: root

    required property QtObject controller

    spacing: 22

    DockPageModel {
        id: page
        controller: root.controller
    }

    component SettingRow: RowLayout {
        property alias title: label.text
        spacing: 12
        // A disabled switch of the style looks almost like an enabled one: the row fades whole.
        opacity: enabled ? 1 : Looks.disabledOpacity
        Layout.fillWidth: true
        Text {
            id: label
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            Layout.fillWidth: true
        }
    }

    component Segments: Row {
        id: segments
        property var options: []
        property int current: -1
        signal chosen(int index)
        spacing: 2
        Repeater {
            model: segments.options
            Button {
                required property int index
                required property string modelData
                text: modelData
                highlighted: index === segments.current
                onClicked: segments.chosen(index)
            }
        }
    }

    Text {
        text: qsTr("Size and place")
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    SettingRow {
        title: qsTr("Size")
        Segments {
            objectName: "size"
            options: page.sizeTitles
            current: page.sizeIndex
            onChosen: (index) => page.sizeIndex = index
        }
    }
    SettingRow {
        title: qsTr("Position on screen")
        Segments {
            objectName: "position"
            options: page.positionTitles
            current: page.positionIndex
            onChosen: (index) => page.positionIndex = index
        }
    }
    SettingRow {
        title: qsTr("Show on")
        ComboBox {
            objectName: "display"
            model: page.displayTitles
            currentIndex: page.displayIndex
            onActivated: (index) => page.displayIndex = index
        }
    }

    Text {
        text: qsTr("Behaviour")
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    SettingRow {
        title: qsTr("Auto-hide")
        Switch {
            objectName: "autoHide"
            checked: page.autoHide
            onToggled: page.autoHide = checked
        }
    }
    SettingRow {
        title: qsTr("Replace the system dock")
        enabled: page.canReplaceDock
        Switch {
            objectName: "replaceDock"
            checked: page.replacesDock
            onToggled: {
                page.setReplacesDock(checked)
                checked = Qt.binding(() => page.replacesDock)
            }
        }
    }
}

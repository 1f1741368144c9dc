import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The general page of the settings window: opening at login, the focus session and the gate,
// the system-wide keys, and the local language model that sorts windows and tabs into modes.
// Every control writes straight into the part it shows.
Column {
    id: root

    property QtObject controller

    spacing: 22

    GeneralPageModel {
        id: page
        controller: root.controller
    }

    // A pop-up picker: the chosen entry's title; the entries in a menu under it.
    component MenuPicker: AbstractButton {
        id: picker
        // The menu's entries: {title, value}; a null entry draws a divider.
        property var entries: []
        property var value
        signal chosen(var value)

        implicitHeight: 26
        implicitWidth: pickerLabel.implicitWidth + 24
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        onClicked: {
            menu.fill()
            menu.popup(picker, 0, picker.height + 2)
        }

        background: PressScale {
            pressed: picker.pressed
            Rectangle {
                width: picker.width
                height: picker.height
                radius: 7
                color: picker.hovered ? Qt.darker(SettingsTheme.card, 1.04) : SettingsTheme.card
                border.width: picker.visualFocus ? 2 : 1
                border.color: picker.visualFocus ? SettingsAccent.color : SettingsTheme.cardStroke
            }
        }
        contentItem: Item {
            Row {
                id: pickerLabel
                anchors.centerIn: parent
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: picker.text
                    textFormat: Text.PlainText
                    color: SettingsTheme.primaryText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    color: SettingsTheme.secondaryText
                    size: 12
                }
            }
        }

        // The entries are made as the menu opens and taken away again once it has closed, so
        // a page that goes while its menu is shut leaves no entries behind for the menu's
        // content to outlive.
        Menu {
            id: menu
            objectName: "menu"

            function fill() {
                clear()
                for (const entry of picker.entries)
                    addItem(entry === null ? separatorComponent.createObject(null)
                                           : entryComponent.createObject(null, { "entry": entry }))
            }
            function clear() {
                while (count > 0) {
                    const item = takeItem(0)
                    if (item)
                        item.destroy()
                }
            }
            // Later: a chosen entry is triggered before the menu closes.
            onClosed: Qt.callLater(clear)
        }
        Component {
            id: entryComponent
            MenuItem {
                property var entry
                objectName: entry ? "entry:" + entry.title : ""
                text: entry ? entry.title : ""
                checkable: true
                checked: entry !== null && entry.value === picker.value
                onTriggered: picker.chosen(entry.value)
            }
        }
        Component { id: separatorComponent; MenuSeparator {} }
    }

    function maskEntries() {
        const entries = []
        for (const mask of page.modifierChoices)
            entries.push({ "title": page.modifierTitle(mask), "value": mask })
        entries.push(null)
        entries.push({ "title": page.modifierTitle(0), "value": 0 })
        return entries
    }

    SettingsCard {
        objectName: "startupCard"
        width: root.width
        title: qsTr("Startup")

        SettingsToggle {
            objectName: "openAtLogin"
            title: qsTr("Open at login")
            systemImage: "power"
            tint: SettingsTheme.green
            isOn: page.openAtLogin
            onToggled: (on) => page.openAtLogin = on
        }
    }

    SettingsCard {
        objectName: "focusCard"
        width: root.width
        title: qsTr("Focus")

        SettingsRow {
            objectName: "focusRow"
            title: page.focusTitle
            systemImage: "scope"
            tint: Qt.rgba(0.60, 0.42, 0.95, 1)
            divider: true

            PillButton {
                objectName: "stopFocus"
                visible: page.focusOn
                title: qsTr("Stop Focus")
                prominent: true
                onClicked: page.stopFocus()
            }
            MenuPicker {
                objectName: "startFocus"
                visible: !page.focusOn
                text: qsTr("Start")
                entries: page.focusLengthTitles.map((title, index) => ({ "title": title, "value": index }))
                value: -1
                onChosen: (index) => page.startFocus(index)
            }
        }
        SettingsRow {
            objectName: "gateRow"
            title: qsTr("Gate")
            status: page.strictnessStatus
            systemImage: "hand.raised.fill"
            tint: Qt.rgba(1.00, 0.42, 0.36, 1)

            Segments {
                objectName: "strictness"
                options: [0, 1, 2]
                selection: page.strictnessIndex
                title: (index) => page.strictnessTitles[index]
                onActivated: (index) => page.strictnessIndex = index
            }
        }
    }

    SettingsCard {
        objectName: "shortcutsCard"
        width: root.width
        title: qsTr("Shortcuts")

        SettingsRow {
            objectName: "modesRow"
            title: qsTr("Switch modes")
            status: page.modesStatus
            systemImage: "square.stack.3d.up.fill"
            tint: Qt.rgba(0.24, 0.52, 0.98, 1)
            divider: true

            MenuPicker {
                objectName: "modeModifiers"
                text: page.modifierTitle(page.modeModifiers)
                Accessible.name: qsTr("Switch modes")
                entries: root.maskEntries()
                value: page.modeModifiers
                onChosen: (mask) => page.modeModifiers = mask
            }
        }
        SettingsRow {
            objectName: "appsRow"
            title: qsTr("Open apps")
            status: page.appsStatus
            systemImage: "app.badge.fill"
            tint: Qt.rgba(0.20, 0.74, 0.42, 1)
            divider: true

            MenuPicker {
                objectName: "appModifiers"
                text: page.modifierTitle(page.appModifiers)
                Accessible.name: qsTr("Open apps")
                entries: root.maskEntries()
                value: page.appModifiers
                onChosen: (mask) => page.appModifiers = mask
            }
        }
        SettingsRow {
            objectName: "focusKeyRow"
            title: qsTr("Focus on or off")
            systemImage: "scope"
            tint: Qt.rgba(0.60, 0.42, 0.95, 1)

            ShortcutRecorder {
                objectName: "focusRecorder"
                shortcut: page.focusShortcut
                standard: page.standardFocusShortcut
                isTaken: page.focusShortcutTaken
                refuse: (candidate) => page.focusRefusal(candidate)
                onEdited: (value) => page.focusShortcut = value
                onRecording: (isRecording) => page.setRecording(isRecording)
            }
        }
    }

    SettingsCard {
        objectName: "sortingCard"
        width: root.width
        title: qsTr("Sorting")

        SettingsRow {
            objectName: "modelRow"
            title: qsTr("Local language model")
            status: page.modelStatus
            systemImage: "sparkles"
            tint: Qt.rgba(1.00, 0.42, 0.36, 1)

            AllowedLabel {
                visible: page.modelAvailable
                text: qsTr("On")
            }
            PillButton {
                objectName: "checkModel"
                visible: !page.modelAvailable
                title: qsTr("Check Again")
                onClicked: page.checkModel()
            }
        }
    }
}

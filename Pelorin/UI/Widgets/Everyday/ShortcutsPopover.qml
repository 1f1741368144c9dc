import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The shortcuts widget's details: every script of the folder, found with a search, each run from
// its row and pinned to the card or unpinned with its pin. The header opens the folder.
Column {
    id: root

    property QtObject model
    property color tint: "grey"
    property bool dark: false
    // The search field's text; empty whenever the details open anew.
    property string search: ""

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property var all: model ? model.all : undefined
    readonly property var pinned: model ? model.pinned : []
    readonly property var running: model ? model.running : []
    readonly property var finished: model ? model.finished : ({})
    readonly property bool listed: all !== undefined && all !== null
    readonly property var names: ShortcutsFace.visible(all, search)

    width: parent ? parent.width : 262
    spacing: 10

    PopoverHeader {
        width: parent.width
        title: "Shortcuts"
        symbol: "square.stack.3d.up.fill"
        tint: root.tint
        dark: root.dark

        Item {
            id: openButton
            objectName: "openFolder"
            width: 22
            height: 22
            Accessible.role: Accessible.Button
            Accessible.name: "Open Folder"
            Accessible.onPressAction: if (root.model) root.model.openFolder()
            ToolTip.visible: openHover.hovered
            ToolTip.text: "Open Folder"
            ToolTip.delay: 600
            SymbolIcon {
                anchors.centerIn: parent
                name: "arrow.up.forward.app"
                size: 15
                color: openHover.hovered ? root.primaryText : root.secondaryText
            }
            HoverHandler { id: openHover }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: if (root.model) root.model.openFolder()
            }
        }
    }

    // Before the first listing.
    Item {
        objectName: "listingSpinner"
        visible: !root.listed
        width: parent.width
        height: 28
        ShortcutStatus {
            anchors.centerIn: parent
            state_: "running"
            size: 18
            idle: root.secondaryText
        }
    }

    // Nothing to run: where scripts go.
    SetupPrompt {
        objectName: "noShortcuts"
        visible: root.listed && root.all.length === 0
        width: parent.width
        message: "No shortcuts. Every program or script marked executable in "
                 + (root.model ? root.model.folderText : "") + " is a shortcut, named by its file name."
        button: "Open Folder"
        tint: root.tint
        dark: root.dark
        onAction: if (root.model) root.model.openFolder()
    }

    TextField {
        id: searchField
        objectName: "shortcutsSearch"
        visible: root.listed && root.all.length > 0
        width: parent.width
        placeholderText: "Search shortcuts"
        font.pixelSize: 13
        color: root.primaryText
        placeholderTextColor: root.secondaryText
        text: root.search
        onTextEdited: root.search = text
        background: Rectangle {
            radius: 6
            color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : "white"
            border.width: 1
            border.color: root.dark ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(0, 0, 0, 0.15)
        }
    }

    ScrollView {
        objectName: "shortcutsList"
        visible: searchField.visible
        x: -8
        width: parent.width + 16
        height: Math.min(240, rows.implicitHeight)
        contentWidth: availableWidth
        clip: true

        Column {
            id: rows
            width: parent.width
            spacing: 2

            Repeater {
                model: root.names
                Item {
                    id: row
                    required property string modelData
                    readonly property bool isPinned: root.pinned.indexOf(modelData) >= 0
                    readonly property bool canPin: ShortcutsFace.canPin(modelData, root.pinned)
                    objectName: "row:" + modelData
                    width: rows.width
                    height: hoverRow.implicitHeight

                    HoverRow {
                        id: hoverRow
                        width: parent.width - pinButton.width - 8
                        dark: root.dark
                        Accessible.role: Accessible.Button
                        Accessible.name: ShortcutsFace.runHelp(row.modelData)
                        onAction: if (root.model) root.model.run(row.modelData)

                        Row {
                            width: parent.width
                            spacing: 8
                            ShortcutStatus {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                state_: ShortcutsFace.state(row.modelData, root.running, root.finished)
                                size: 13
                                idle: root.tint
                                dark: root.dark
                                animated: false
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 24
                                text: row.modelData
                                textFormat: Text.PlainText
                                color: root.primaryText
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }

                    Item {
                        id: pinButton
                        objectName: "pin:" + row.modelData
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        opacity: row.canPin ? 1 : 0.4
                        Accessible.role: Accessible.Button
                        Accessible.name: ShortcutsFace.pinLabel(row.modelData, row.isPinned)
                        Accessible.onPressAction: if (row.canPin && root.model) root.model.togglePin(row.modelData)
                        ToolTip.visible: pinHover.hovered
                        ToolTip.text: ShortcutsFace.pinHelp(row.isPinned)
                        ToolTip.delay: 600
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: row.isPinned ? "pin.fill" : "pin"
                            size: 14
                            color: row.isPinned ? root.tint : root.secondaryText
                            rotation: row.isPinned ? 0 : 45
                        }
                        // A pin that can't be used still tells what it would do.
                        HoverHandler { id: pinHover }
                        TapHandler {
                            enabled: row.canPin
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            onTapped: if (root.model) root.model.togglePin(row.modelData)
                        }
                    }
                }
            }
        }
    }
}

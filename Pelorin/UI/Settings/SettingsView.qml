import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The settings window's content: a sidebar of the panes in their groups beside the selected
// pane's page (general when none is selected) on the canvas, under a glow of the accent. The
// accent of every page is the current mode's colour.
Item {
    id: root

    required property SettingsSelection selection
    required property QtObject controller

    readonly property string shownPane: SettingsPaneList.shown(selection.pane)
    readonly property color accent: frameModel.accent
    // Set by a sidebar click, so that the highlight's move that follows slides.
    property bool slideNext: false

    implicitWidth: 940
    implicitHeight: 700

    SettingsAccent.color: root.accent
    // The standard controls of the pages take the accent too.
    palette.highlight: root.accent
    // The standard controls (pickers, text fields, their menus) in the window's colours.
    palette.window: SettingsTheme.field
    palette.windowText: SettingsTheme.primaryText
    palette.base: SettingsTheme.field
    palette.alternateBase: SettingsTheme.card
    palette.text: SettingsTheme.primaryText
    palette.placeholderText: SettingsTheme.tertiaryText
    palette.button: SettingsTheme.field
    palette.buttonText: SettingsTheme.primaryText
    palette.mid: SettingsTheme.fieldStroke
    palette.dark: SettingsTheme.fieldStroke
    palette.light: SettingsTheme.field
    palette.midlight: SettingsTheme.field
    palette.shadow: SettingsTheme.fieldStroke

    LoggingCategory {
        id: settingsLog
        name: "app.pelorin.Pelorin.Settings"
        defaultLogLevel: LoggingCategory.Warning
    }

    SettingsViewModel {
        id: frameModel
        controller: root.controller
    }

    // Selects a pane as a sidebar click does.
    function choose(pane) {
        slideNext = true
        selection.pane = pane
        slideNext = false
    }

    // The page of each pane, built with the controller.
    readonly property var pages: ({
        "general": generalPage, "dock": dockPage, "appearance": appearancePage,
        "widgets": widgetsPage, "modes": modesPage, "accounts": accountsPage,
        "permissions": permissionsPage, "about": aboutPage
    })
    Component { id: generalPage; GeneralPage {} }
    Component { id: dockPage; DockPage {} }
    Component { id: appearancePage; AppearancePage {} }
    Component { id: widgetsPage; WidgetsPage {} }
    Component { id: modesPage; ModesPage {} }
    Component { id: accountsPage; AccountsPage {} }
    Component { id: permissionsPage; PermissionsPage {} }
    Component { id: aboutPage; AboutPage {} }

    // Behind the separator, which is translucent.
    Rectangle {
        anchors.fill: parent
        color: SettingsTheme.sidebar
    }

    // The sidebar.
    WindowMaterial {
        id: sidebar
        objectName: "sidebar"
        width: 224
        height: parent.height

        Column {
            id: header
            width: parent.width
            // The window manager draws the title bar above the content, so the header needs
            // only its own room at the top.
            topPadding: 26
            bottomPadding: 14
            leftPadding: 18
            rightPadding: 18

            Row {
                spacing: 10

                // The application's own icon.
                AppIcon {
                    objectName: "sidebarIcon"
                    size: 40
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        text: "Pelorin"
                        textFormat: Text.PlainText
                        color: SettingsTheme.primaryText
                        font.pixelSize: 15
                        font.bold: true
                    }

                    // The current mode.
                    Rectangle {
                        id: chip
                        objectName: "modeChip"
                        visible: frameModel.modeID.length > 0
                        // At most what the header leaves beside the mark.
                        readonly property real widest: 224 - 36 - 46
                        width: chipRow.implicitWidth + 14
                        height: 18
                        radius: 9
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.lighter(root.accent, 1.12) }
                            GradientStop { position: 1; color: root.accent }
                        }
                        clip: true

                        Row {
                            id: chipRow
                            anchors.verticalCenter: parent.verticalCenter
                            x: 7
                            spacing: 5
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: frameModel.modeSymbol
                                color: "white"
                                size: 10
                            }
                            Text {
                                objectName: "modeChipName"
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, chip.widest - 14 - 15)
                                text: frameModel.modeName
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }

        Flickable {
            id: list
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: groups.height + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // Which row the pointer is over (its raw value); empty for none.
            property string hovered

            // The one highlight of the selected row; it slides to a clicked row.
            Rectangle {
                id: highlight
                objectName: "sidebarHighlight"
                readonly property Item target: {
                    const rows = groups.rows
                    for (let i = 0; i < rows.length; ++i) {
                        if (rows[i].pane === root.shownPane)
                            return rows[i]
                    }
                    return null
                }
                // The row's place in its group's column and the group's in the list: bound to
                // both, so that the highlight follows the columns as they lay out.
                readonly property real atY: target ? target.parent.y + target.y : 0
                visible: target !== null
                x: groups.x + 10
                y: groups.y + atY
                width: groups.width - 20
                height: 36
                radius: 11
                color: SettingsTheme.knob
                Behavior on y {
                    enabled: root.slideNext
                    DockSpring { response: 0.34; dampingFraction: 0.82; precision: 0.5 }
                }
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 1
                    anchors.bottomMargin: -1
                    radius: parent.radius
                    color: Qt.rgba(0, 0, 0, 0.08)
                }
            }

            Column {
                id: groups
                width: list.width
                spacing: 2
                // Every row, in order (the highlight looks for the selected one here).
                property var rows: []

                Repeater {
                    model: SettingsPaneList.groups()

                    Column {
                        id: group
                        required property var modelData
                        width: groups.width
                        spacing: 2

                        Text {
                            visible: group.modelData.name.length > 0
                            text: group.modelData.name
                            textFormat: Text.PlainText
                            color: SettingsTheme.tertiaryText
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            leftPadding: 22
                            topPadding: 14
                            bottomPadding: 4
                        }

                        Repeater {
                            model: group.modelData.panes

                            Item {
                                id: row
                                required property var modelData
                                readonly property string pane: modelData.rawValue
                                readonly property bool selected: root.shownPane === pane
                                readonly property color tint: pane === "general" || pane === "about"
                                                               ? SettingsTheme.grey : modelData.tint

                                objectName: "pane:" + pane
                                width: group.width
                                height: 36

                                Component.onCompleted: groups.rows = groups.rows.concat([row])
                                Component.onDestruction: groups.rows = groups.rows.filter(r => r !== row)

                                // The pointer's well, under a row that is not the selected one.
                                Rectangle {
                                    x: 10
                                    width: parent.width - 20
                                    height: parent.height
                                    radius: 11
                                    visible: !row.selected && list.hovered === row.pane
                                    color: SettingsTheme.well
                                }

                                Row {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 10

                                    Rectangle {
                                        width: 26
                                        height: 26
                                        radius: 8
                                        gradient: Gradient {
                                            GradientStop {
                                                position: 0
                                                color: row.selected ? Qt.lighter(row.tint, 1.12)
                                                                    : Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.13)
                                            }
                                            GradientStop {
                                                position: 1
                                                color: row.selected ? row.tint
                                                                    : Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.13)
                                            }
                                        }
                                        SymbolIcon {
                                            anchors.centerIn: parent
                                            name: row.modelData.symbol
                                            color: row.selected ? "white" : row.tint
                                            size: 14
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.modelData.title
                                        textFormat: Text.PlainText
                                        color: SettingsTheme.primaryText
                                        font.pixelSize: 13
                                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                                    }
                                }

                                MouseArea {
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onEntered: list.hovered = row.pane
                                    onExited: {
                                        if (list.hovered === row.pane)
                                            list.hovered = ""
                                    }
                                    onClicked: root.choose(row.pane)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: divider
        x: sidebar.width
        width: 1
        height: parent.height
        color: SettingsTheme.separator
    }

    // The page area.
    Item {
        id: detail
        objectName: "detail"
        x: divider.x + 1
        width: parent.width - x
        height: parent.height
        clip: true

        Rectangle {
            anchors.fill: parent
            color: SettingsTheme.canvas
        }

        // The accent's glow from the top trailing corner.
        Canvas {
            id: glow
            anchors.fill: parent
            property color tint: root.accent
            Behavior on tint {
                ColorAnimation { duration: 600; easing.type: Easing.InOutQuad }
            }
            onTintChanged: requestPaint()
            onPaint: {
                const context = getContext("2d")
                context.reset()
                const gradient = context.createRadialGradient(width, 0, 0, width, 0, 560)
                gradient.addColorStop(0, Qt.rgba(tint.r, tint.g, tint.b, 0.14))
                gradient.addColorStop(1, Qt.rgba(tint.r, tint.g, tint.b, 0))
                context.fillStyle = gradient
                context.fillRect(0, 0, width, height)
            }
        }

        // The page of the shown pane: a fresh one for every pane.
        Repeater {
            model: [root.shownPane]

            SettingsPage {
                required property string modelData
                objectName: "page:" + modelData
                anchors.fill: parent
                title: SettingsPaneList.title(modelData)
                pageComponent: root.pages[modelData]
                pageProperties: ({ "controller": root.controller })
                onPageMade: (page) => {
                    if (modelData === "modes")
                        page.openWidgets.connect(root.openWidgets)
                    // Later: the log's category may not be complete while the window is made.
                    const pane = modelData
                    Qt.callLater(() => console.debug(settingsLog, "page shown:", pane))
                }
                onSettledChanged: {
                    const pane = modelData
                    if (settled)
                        Qt.callLater(() => console.debug(settingsLog, "page settled:", pane))
                }
            }
        }
    }

    // The modes page's way to the widgets page.
    function openWidgets() {
        if (selection.pane !== "widgets")
            selection.pane = "widgets"
    }
}

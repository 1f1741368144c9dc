import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelorin.UI

// The form of one mode: name, symbol, colour, entry delay and daily budget, then its apps, sites
// and widgets. Every change is stored at once; desktop entries dropped anywhere on it add their
// apps.
Item {
    id: root

    required property ModeEditorModel editor
    required property string modeID

    property bool choosingSymbol: false
    property bool pickingApps: false

    ModeDetailModel {
        id: detail
        editor: root.editor
        modeID: root.modeID
    }

    Rectangle {
        anchors.fill: parent
        color: SettingsTheme.canvas
    }

    ScrollView {
        id: scroll
        objectName: "detailScroll"
        anchors.fill: parent
        contentWidth: availableWidth

        // The symbol popover stands where it opened: scrolling closes it rather than leaving it
        // over the rows that slide under it.
        Connections {
            target: scroll.contentItem
            function onContentYChanged() { root.choosingSymbol = false }
        }

        ColumnLayout {
            id: form
            width: Math.min(scroll.availableWidth - 48, 640)
            x: (scroll.availableWidth - width) / 2
            spacing: 18

            Text {
                objectName: "title"
                text: detail.title
                textFormat: Text.PlainText
                color: SettingsTheme.primaryText
                font.pixelSize: 22
                font.bold: true
                elide: Text.ElideRight
                topPadding: 22
                leftPadding: 4
                Layout.fillWidth: true
            }

            SettingsCard {
                Layout.fillWidth: true

                SettingsRow {
                    title: qsTr("Name")
                    divider: true
                    TextField {
                        objectName: "name"
                        text: detail.name
                        onTextEdited: detail.name = text
                        Layout.preferredWidth: 240
                    }
                }
                SettingsRow {
                    title: qsTr("Symbol")
                    divider: true
                    Button {
                        id: symbolButton
                        objectName: "symbol"
                        implicitWidth: 44
                        implicitHeight: 28
                        onClicked: root.choosingSymbol = !root.choosingSymbol
                        contentItem: Item {
                            implicitWidth: 28
                            implicitHeight: 20
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: detail.symbol
                                color: detail.color
                                size: 18
                            }
                        }

                        Popup {
                            objectName: "symbolPopover"
                            y: symbolButton.height + 4
                            x: (symbolButton.width - width) / 2
                            visible: root.choosingSymbol
                            padding: 0
                            margins: 8
                            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                            // Takes the keys while open, so that Escape closes it.
                            focus: true
                            onClosed: root.choosingSymbol = false
                            background: Rectangle {
                                color: SettingsTheme.card
                                radius: 10
                                border.width: 1
                                border.color: Qt.rgba(0, 0, 0, 0.12)
                            }
                            contentItem: SymbolGrid {
                                objectName: "symbolGrid"
                                symbols: detail.symbols
                                selection: detail.symbol
                                tint: detail.color
                                onPicked: (symbol) => detail.symbol = symbol
                            }
                        }
                    }
                }
                SettingsRow {
                    title: qsTr("Colour")
                    divider: true
                    Row {
                        spacing: 8
                        Repeater {
                            model: detail.tints

                            AbstractButton {
                                id: swatch
                                required property var modelData
                                readonly property bool marked: modelData.name === detail.tint
                                objectName: "tint:" + modelData.name
                                implicitWidth: 26
                                implicitHeight: 26
                                hoverEnabled: true
                                focusPolicy: Qt.StrongFocus
                                onClicked: detail.tint = modelData.name
                                ToolTip.visible: hovered
                                ToolTip.delay: 600
                                ToolTip.text: modelData.title

                                contentItem: Item {
                                    Rectangle {
                                        anchors.centerIn: parent
                                        width: 18
                                        height: 18
                                        radius: 9
                                        color: swatch.modelData.color
                                    }
                                    // The mark: a white ring at the swatch's edge, then one in
                                    // its colour a little further out.
                                    Rectangle {
                                        visible: swatch.marked
                                        anchors.centerIn: parent
                                        width: 19
                                        height: 19
                                        radius: 9.5
                                        color: "transparent"
                                        border.width: 2
                                        border.color: "white"
                                    }
                                    Rectangle {
                                        visible: swatch.marked || swatch.visualFocus
                                        anchors.centerIn: parent
                                        width: 26
                                        height: 26
                                        radius: 13
                                        color: "transparent"
                                        border.width: 2
                                        border.color: swatch.modelData.color
                                        opacity: swatch.marked ? 1 : 0.5
                                    }
                                }
                            }
                        }
                    }
                }
                SettingsRow {
                    title: qsTr("Entry delay")
                    divider: true
                    Slider {
                        objectName: "entryDelay"
                        from: 0
                        to: 60
                        stepSize: 5
                        snapMode: Slider.SnapAlways
                        value: detail.entryDelay
                        onMoved: detail.slideEntryDelay(value)
                        Layout.preferredWidth: 180
                    }
                    Text {
                        objectName: "entryDelayText"
                        text: detail.entryDelayText
                        textFormat: Text.PlainText
                        color: SettingsTheme.secondaryText
                        font.pixelSize: 13
                        horizontalAlignment: Text.AlignRight
                        Layout.preferredWidth: 44
                    }
                }
                SettingsRow {
                    title: qsTr("Daily budget")
                    ComboBox {
                        objectName: "dailyBudget"
                        model: detail.budgets
                        currentIndex: detail.budgetIndex
                        onActivated: (index) => detail.budgetIndex = index
                        Layout.preferredWidth: 120
                    }
                }
            }

            SettingsCard {
                title: qsTr("Apps")
                Layout.fillWidth: true

                Item {
                    id: appList
                    property int dropLine: -1
                    readonly property real pitch: 40
                    Layout.fillWidth: true
                    implicitHeight: appRepeater.count * pitch

                    Repeater {
                        id: appRepeater
                        model: detail.apps

                        Item {
                            id: appItem
                            required property var modelData
                            required property int index
                            objectName: "appRow:" + modelData.bundleID
                            y: index * appList.pitch
                            width: appList.width
                            height: appList.pitch

                            ReorderArea {
                                anchors.fill: parent
                                index: appItem.index
                                count: appRepeater.count
                                pitch: appList.pitch
                                list: appList
                                onMoveRequested: (from, to) => detail.moveApp(from, to)
                            }
                            AppRow {
                                anchors.fill: parent
                                bundleID: appItem.modelData.bundleID
                                name: appItem.modelData.name
                                icon: appItem.modelData.icon
                                onRemove: detail.removeApp(appItem.modelData.bundleID)
                            }
                            Rectangle {
                                visible: appItem.index > 0
                                width: parent.width
                                height: 1
                                color: SettingsTheme.separator
                            }
                        }
                    }
                    DropLine { list: appList }
                }

                Item {
                    Layout.fillWidth: true
                    implicitHeight: 40
                    PillButton {
                        id: addApps
                        objectName: "addApps"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Add Apps…")
                        tint: detail.color
                        onClicked: root.pickingApps = true
                    }
                }
            }

            SettingsCard {
                title: qsTr("Sites")
                Layout.fillWidth: true

                Repeater {
                    model: detail.sites

                    RowLayout {
                        id: siteRow
                        required property string modelData
                        objectName: "site:" + modelData
                        spacing: 8
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        SymbolIcon {
                            name: "globe"
                            color: SettingsTheme.secondaryText
                            size: 16
                        }
                        Text {
                            text: siteRow.modelData
                            textFormat: Text.PlainText
                            color: SettingsTheme.primaryText
                            font.pixelSize: 13
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        RemoveButton {
                            onClicked: detail.removeSite(siteRow.modelData)
                        }
                    }
                }

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    TextField {
                        id: siteField
                        objectName: "newSite"
                        placeholderText: "example.com"
                        text: detail.newSite
                        onTextEdited: detail.newSite = text
                        onAccepted: detail.addSite()
                        Layout.fillWidth: true
                    }
                    PillButton {
                        objectName: "addSite"
                        text: qsTr("Add")
                        tint: detail.color
                        enabled: detail.canAddSite
                        onClicked: detail.addSite()
                    }
                }
            }

            SettingsCard {
                title: qsTr("Widgets")
                Layout.fillWidth: true
                Layout.bottomMargin: 24

                Item {
                    id: widgetList
                    property int dropLine: -1
                    readonly property real pitch: 44
                    Layout.fillWidth: true
                    implicitHeight: widgetRepeater.count * pitch

                    Repeater {
                        id: widgetRepeater
                        model: detail.widgets

                        Item {
                            id: widgetItem
                            required property var modelData
                            required property int index
                            objectName: "widget:" + modelData.kind
                            y: index * widgetList.pitch
                            width: widgetList.width
                            height: widgetList.pitch

                            ReorderArea {
                                anchors.fill: parent
                                index: widgetItem.index
                                count: widgetRepeater.count
                                pitch: widgetList.pitch
                                list: widgetList
                                onMoveRequested: (from, to) => detail.moveWidget(from, to)
                            }
                            RowLayout {
                                anchors.fill: parent
                                spacing: 10
                                SymbolIcon {
                                    name: widgetItem.modelData.symbol
                                    color: detail.color
                                    size: 16
                                    Layout.preferredWidth: 22
                                }
                                Text {
                                    text: widgetItem.modelData.title
                                    textFormat: Text.PlainText
                                    color: SettingsTheme.primaryText
                                    font.pixelSize: 13
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                ComboBox {
                                    objectName: "size"
                                    model: detail.sizes
                                    currentIndex: widgetItem.modelData.size
                                    onActivated: (index) => detail.setWidgetSize(widgetItem.modelData.kind, index)
                                    Layout.preferredWidth: 110
                                }
                                RemoveButton {
                                    onClicked: detail.removeWidget(widgetItem.modelData.kind)
                                }
                            }
                            Rectangle {
                                visible: widgetItem.index > 0
                                width: parent.width
                                height: 1
                                color: SettingsTheme.separator
                            }
                        }
                    }
                    DropLine { list: widgetList }
                }

                Item {
                    Layout.fillWidth: true
                    implicitHeight: 40
                    PillButton {
                        objectName: "gallery"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Browse Widget Gallery…")
                        tint: detail.color
                        onClicked: detail.openGallery()
                    }
                }
            }
        }
    }

    DropArea {
        anchors.fill: parent
        onEntered: (drag) => drag.accepted = drag.hasUrls
        onDropped: (drop) => {
            if (drop.hasUrls && detail.drop(drop.urls))
                drop.acceptProposedAction()
            else
                drop.accepted = false
        }
    }

    // The app picker, as a sheet over the window; made anew each time it opens.
    Popup {
        id: sheet
        objectName: "appPickerSheet"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        width: 400
        height: 480
        padding: 0
        modal: true
        focus: true
        visible: root.pickingApps
        closePolicy: Popup.CloseOnEscape
        onClosed: {
            root.pickingApps = false
            addApps.forceActiveFocus()
        }
        background: Rectangle {
            color: SettingsTheme.card
            radius: 10
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.12)
        }
        contentItem: Loader {
            active: root.pickingApps
            focus: true
            sourceComponent: AppPicker {
                objectName: "appPicker"
                editor: root.editor
                modeID: root.modeID
                focus: true
                onDone: root.pickingApps = false
            }
        }
    }
}

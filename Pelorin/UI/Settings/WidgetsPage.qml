import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Pelorin.UI

// The widget gallery: which mode it edits, a search, and every kind that passes it under its
// category, each with a live preview of its card, its size and the buttons that put it into or
// out of the mode's dock and desktop.
Column {
    id: root

    property QtObject controller

    spacing: 22

    // The scrolling view around the page: only items near its visible part build their live
    // previews (all of them when the page does not scroll).
    property Item viewport: null
    Component.onCompleted: {
        for (let p = parent; p; p = p.parent) {
            if (p.contentY !== undefined && p.flicking !== undefined) {
                viewport = p
                break
            }
        }
    }

    WidgetsPageModel {
        id: page
        controller: root.controller
    }

    // The context of every preview: the edited mode, the dock's card height, no actions.
    WidgetContext {
        id: previewContext
        place: page.place
        modeID: page.modeID
        cardHeight: page.previewCardHeight
        vertical: false
        isPreview: true
        onDesktop: false
    }

    SettingsCard {
        id: header
        objectName: "galleryHeader"
        width: root.width

        // Every widget model runs while the gallery is on screen: in a window that shows.
        readonly property bool onScreen: visible && Window.visibility !== Window.Hidden
        onOnScreenChanged: page.shown = onScreen
        Component.onCompleted: page.shown = onScreen
        Component.onDestruction: page.shown = false

        SettingsRow {
            title: qsTr("Adding to")
            systemImage: page.modeSymbol
            tint: page.modeColor
            divider: true

            ComboBox {
                objectName: "modePicker"
                Accessible.name: qsTr("Mode")
                model: page.modes
                textRole: "name"
                valueRole: "id"
                currentIndex: page.modeIndex
                implicitContentWidthPolicy: ComboBox.WidestText
                onActivated: page.chooseMode(currentValue)

                delegate: ItemDelegate {
                    id: choice
                    required property var modelData
                    required property int index
                    width: ListView.view ? ListView.view.width : implicitWidth
                    highlighted: ListView.view ? ListView.view.currentIndex === index : false
                    contentItem: Row {
                        spacing: 8
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: choice.modelData.symbol
                            color: SettingsTheme.primaryText
                            size: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: choice.modelData.name
                            textFormat: Text.PlainText
                            color: SettingsTheme.primaryText
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }

        SettingsRow {
            title: qsTr("Search")
            systemImage: "magnifyingglass"
            tint: SettingsTheme.grey

            TextField {
                objectName: "search"
                implicitWidth: 200
                placeholderText: qsTr("Search widgets")
                text: page.search
                onTextEdited: page.search = text
            }
        }
    }

    Repeater {
        model: page.sections

        Column {
            id: section
            required property var modelData

            objectName: "section:" + modelData.title
            width: root.width
            spacing: 8

            readonly property int columns: Math.max(1, Math.floor((width + 14) / (290 + 14)))
            readonly property real cellWidth: (width - (columns - 1) * 14) / columns

            Text {
                text: section.modelData.title
                textFormat: Text.PlainText
                color: SettingsTheme.primaryText
                opacity: 0.75
                font.pixelSize: 13
                font.weight: Font.DemiBold
                leftPadding: 4
            }

            Grid {
                columns: section.columns
                columnSpacing: 14
                rowSpacing: 14
                verticalItemAlignment: Grid.AlignTop

                Repeater {
                    model: section.modelData.kinds

                    // One gallery item: the preview over the kind's name and its controls.
                    Item {
                        id: galleryItem
                        required property var modelData

                        readonly property string kind: modelData.kind
                        readonly property var placed: page.states[kind] || ({})
                        readonly property string size: placed.size || "medium"
                        readonly property bool docked: placed.docked === true
                        readonly property bool pinned: placed.onDesktop === true

                        objectName: "item:" + kind

                        // Whether the item is, or once was, near the visible part of the page.
                        property bool reached: false
                        readonly property bool near: {
                            const view = root.viewport
                            if (!view)
                                return true
                            // Read for the binding: scrolling and moving re-evaluate it.
                            const scrolled = view.contentY + view.height + y + section.y
                            const top = mapToItem(view, 0, 0).y
                            return scrolled === scrolled && top < view.height + 400
                                && top + height > -400
                        }
                        // Judged a moment after it changes, once the grid has placed the item.
                        Timer {
                            interval: 50
                            running: galleryItem.near && !galleryItem.reached
                            onTriggered: galleryItem.reached = galleryItem.near
                        }
                        width: section.cellWidth
                        height: preview.height + info.height

                        SettingsCardBackground {
                            anchors.fill: parent
                            radius: 16
                        }

                        Item {
                            id: preview
                            width: parent.width
                            height: page.previewCardHeight + 54
                            clip: true

                            // A diagonal sky behind the card, rounded at the top like the galleryItem.
                            Shape {
                                anchors.fill: parent
                                ShapePath {
                                    strokeWidth: -1
                                    fillGradient: LinearGradient {
                                        x1: 0; y1: 0
                                        x2: preview.width; y2: preview.height
                                        GradientStop { position: 0; color: Qt.rgba(0.14, 0.38, 0.70, 1) }
                                        GradientStop { position: 0.5; color: Qt.rgba(0.42, 0.72, 0.86, 1) }
                                        GradientStop { position: 1; color: Qt.rgba(0.90, 0.84, 0.74, 1) }
                                    }
                                    startX: 0; startY: 16
                                    PathArc { x: 16; y: 0; radiusX: 16; radiusY: 16 }
                                    PathLine { x: preview.width - 16; y: 0 }
                                    PathArc { x: preview.width; y: 16; radiusX: 16; radiusY: 16 }
                                    PathLine { x: preview.width; y: preview.height }
                                    PathLine { x: 0; y: preview.height }
                                    PathLine { x: 0; y: 16 }
                                }
                            }

                            // The card on the dock's backing, in the scheme of the dock's look.
                            Rectangle {
                                id: backing
                                objectName: "preview:" + galleryItem.kind
                                anchors.centerIn: parent
                                visible: card.status === Loader.Ready
                                width: card.implicitWidth + 16
                                height: card.implicitHeight + 16
                                radius: previewContext.appearanceRadius
                                color: page.previewDark ? Qt.rgba(0.13, 0.13, 0.15, 0.9)
                                                        : Qt.rgba(1, 1, 1, 0.82)
                                border.width: 1
                                border.color: page.previewDark ? Qt.rgba(1, 1, 1, 0.12)
                                                               : Qt.rgba(0, 0, 0, 0.08)

                                Behavior on width {
                                    DockSpring { response: 0.35; dampingFraction: 1; precision: 0.5 }
                                }
                                Behavior on height {
                                    DockSpring { response: 0.35; dampingFraction: 1; precision: 0.5 }
                                }

                                Loader {
                                    id: card
                                    anchors.centerIn: parent
                                    active: galleryItem.reached
                                    sourceComponent: WidgetCard {
                                        item: ({ kind: galleryItem.kind, size: galleryItem.size })
                                        context: previewContext
                                    }
                                }
                            }
                        }

                        Column {
                            id: info
                            anchors.top: preview.bottom
                            width: parent.width
                            padding: 12
                            spacing: 10

                            readonly property real inner: width - 2 * padding

                            Row {
                                spacing: 10

                                IconBadge {
                                    anchors.verticalCenter: parent.verticalCenter
                                    systemImage: galleryItem.modelData.symbol
                                    tint: galleryItem.modelData.accent
                                    size: 26
                                }
                                Text {
                                    id: title
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, info.inner - 36)
                                    text: galleryItem.modelData.title
                                    textFormat: Text.PlainText
                                    color: SettingsTheme.primaryText
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight

                                    HoverHandler { id: titleHover }
                                    ToolTip.visible: titleHover.hovered
                                    ToolTip.delay: 600
                                    ToolTip.text: galleryItem.modelData.detail
                                }
                            }

                            // The size and the place buttons on one line when they fit, else
                            // the buttons on a line of their own at the trailing edge.
                            Item {
                                id: controls
                                readonly property bool oneLine: sizes.width + 8 + buttons.width <= width
                                width: info.inner
                                height: oneLine ? Math.max(sizes.height, buttons.height)
                                                : sizes.height + 8 + buttons.height

                                Segments {
                                    id: sizes
                                    objectName: "size:" + galleryItem.kind
                                    anchors.verticalCenter: controls.oneLine ? parent.verticalCenter : undefined
                                    compact: true
                                    options: ["small", "medium", "large"]
                                    selection: galleryItem.size
                                    title: function (value) {
                                        return page.sizeTitles[["small", "medium", "large"].indexOf(value)]
                                    }
                                    onActivated: function (value) { page.setSize(galleryItem.kind, value) }
                                }

                                Row {
                                    id: buttons
                                    x: parent.width - width
                                    y: controls.oneLine ? (parent.height - height) / 2 : sizes.height + 8
                                    spacing: 6

                                    PillButton {
                                        objectName: "dock:" + galleryItem.kind
                                        title: qsTr("Dock")
                                        systemImage: galleryItem.docked ? "checkmark" : "plus"
                                        prominent: !galleryItem.docked
                                        tint: page.modeColor
                                        onClicked: page.toggleDock(galleryItem.kind)
                                        ToolTip.visible: hovered
                                        ToolTip.delay: 600
                                        ToolTip.text: page.dockHelp(page.modeName, galleryItem.docked)
                                    }
                                    PillButton {
                                        objectName: "desktop:" + galleryItem.kind
                                        title: qsTr("Desktop")
                                        systemImage: galleryItem.pinned ? "checkmark" : "plus"
                                        prominent: !galleryItem.pinned
                                        tint: page.modeColor
                                        onClicked: page.toggleDesktop(galleryItem.kind)
                                        ToolTip.visible: hovered
                                        ToolTip.delay: 600
                                        ToolTip.text: page.desktopHelp(page.modeName, galleryItem.pinned)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Pelorin.UI

// The list of the Downloads folder's newest entries, in a window of its own beside the tile:
// a header with the folder's button, then the entries (a row opens its entry, or is dragged out
// as the file), or why there are none. It closes when the pointer goes elsewhere.
Window {
    id: root

    property DockViewModel dock
    property DownloadsTileModel tile
    readonly property bool shown: tile ? tile.showing : false
    readonly property bool dark: tile ? tile.systemIsDark : false
    readonly property int cornerRadius: 12
    readonly property color ink: dark ? "white" : Qt.rgba(0, 0, 0, 0.88)
    readonly property color secondaryInk: dark ? Qt.rgba(1, 1, 1, 0.6) : Qt.rgba(0, 0, 0, 0.55)

    flags: Qt.Tool | Qt.FramelessWindowHint
    title: qsTr("Downloads")
    color: "transparent"
    width: 300
    height: content.implicitHeight + 24
    visible: false

    // Sent just before the window shows, so that it can be placed first.
    signal aboutToShow()
    onShownChanged: {
        if (shown)
            aboutToShow()
        windowing.setShown(shown)
        if (shown)
            root.requestActivate()
    }
    // The pointer went elsewhere: the list closes.
    onActiveChanged: if (!active && shown && tile) tile.dismissed()

    PopupWindowing {
        id: windowing
        place: root.dock
        window: root
        keyable: true
        cornerRadius: root.cornerRadius
    }

    Rectangle {
        objectName: "downloadsList"
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.dark ? Qt.rgba(0.16, 0.16, 0.17, windowing.compositing ? 0.96 : 1)
                         : Qt.rgba(0.97, 0.97, 0.97, windowing.compositing ? 0.96 : 1)
        border.color: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.14)
        border.width: 1
        focus: true
        Keys.onEscapePressed: if (root.tile) root.tile.close()
    }

    Column {
        id: content
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, openButton.implicitHeight)

            Text {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Downloads")
                textFormat: Text.PlainText
                color: root.ink
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }

            Text {
                id: openButton
                objectName: "openInFileManager"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Open in File Manager")
                textFormat: Text.PlainText
                color: root.dark ? "#5ea8ff" : "#0a64d2"
                font.pixelSize: 12
                font.underline: openMouse.containsMouse

                MouseArea {
                    id: openMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.tile.openInFileManager()
                }
            }
        }

        // The entries, scrolling beyond 360.
        Flickable {
            id: scroller
            objectName: "downloadRows"
            visible: rowRepeater.count > 0
            width: parent.width
            height: visible ? Math.min(360, rows.implicitHeight) : 0
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: rows.implicitHeight > 360 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            Column {
                id: rows
                width: scroller.width
                spacing: 2

                Repeater {
                    id: rowRepeater
                    model: root.tile ? root.tile.rows : []

                    Item {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "download:" + modelData.name
                        width: rows.width
                        height: line.implicitHeight + 8

                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: root.dark ? Qt.rgba(1, 1, 1, rowMouse.containsMouse ? 0.08 : 0)
                                             : Qt.rgba(0, 0, 0, rowMouse.containsMouse ? 0.08 : 0)
                        }

                        Row {
                            id: line
                            x: 6
                            y: 4
                            width: parent.width - 12
                            spacing: 8

                            AppIconPicture {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 28
                                height: 28
                                icon: row.modelData.icon
                            }

                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: line.width - 36
                                spacing: 1

                                Text {
                                    width: parent.width
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                    color: root.ink
                                    font.pixelSize: 13
                                }
                                Text {
                                    visible: text.length > 0
                                    text: row.modelData.dateText
                                    textFormat: Text.PlainText
                                    color: root.secondaryInk
                                    font.pixelSize: 11
                                }
                            }
                        }

                        // What a drag of the row carries: the file.
                        Item {
                            id: dragProxy
                            width: row.width
                            height: row.height
                            Drag.active: rowMouse.drag.active
                            Drag.dragType: Drag.Automatic
                            Drag.supportedActions: Qt.CopyAction
                            Drag.mimeData: ({ "text/uri-list": row.modelData.url.toString() + "\r\n" })
                        }

                        MouseArea {
                            id: rowMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            drag.target: dragProxy
                            drag.threshold: 6
                            onClicked: root.tile.openEntry(row.index)
                            onReleased: {
                                dragProxy.x = 0
                                dragProxy.y = 0
                            }
                        }

                        ToolTip.visible: rowMouse.containsMouse && !rowMouse.pressed
                        ToolTip.delay: 700
                        ToolTip.text: row.modelData.name
                    }
                }
            }
        }

        Text {
            objectName: "downloadsNote"
            visible: text.length > 0
            width: parent.width
            topPadding: 8
            bottomPadding: 8
            text: root.tile ? root.tile.bodyText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.secondaryInk
            font.pixelSize: 12
        }
    }
}

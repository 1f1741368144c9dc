import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The shelf's details: every shelved file with its icon, name and folder, newest first. A click
// opens a file, a right click offers "Open" and "Show in File Manager", a row drags its file out,
// the cross takes it off the shelf and "Clear" empties the shelf.
Column {
    id: root

    property ShelfFace face
    property color tint: "grey"
    property bool dark: false

    readonly property var rows: face ? face.rows : []
    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.28)

    width: parent ? parent.width : 262
    spacing: 8

    PopoverHeader {
        width: parent.width
        title: "Shelf"
        symbol: "tray.full.fill"
        tint: root.tint
        dark: root.dark

        Text {
            objectName: "shelfClear"
            visible: root.rows.length > 0
            text: "Clear"
            textFormat: Text.PlainText
            color: clearArea.pressed ? Qt.darker("#0a84ff", 1.3) : "#0a84ff"
            font.pixelSize: 13
            MouseArea {
                id: clearArea
                anchors.fill: parent
                anchors.margins: -4
                cursorShape: Qt.PointingHandCursor
                onClicked: if (root.face) root.face.clear()
            }
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: if (root.face) root.face.clear()
        }
    }

    Text {
        objectName: "shelfEmpty"
        visible: root.rows.length === 0
        text: "Drop files on the card"
        textFormat: Text.PlainText
        color: root.secondaryText
        font.pixelSize: 13
    }

    // The rows reach 8 points past the column at both sides, so the highlight spans the
    // popover's inside while the text lines up with the title; past 260 points they scroll.
    Flickable {
        id: list
        objectName: "shelfRows"
        visible: root.rows.length > 0
        x: -8
        width: parent.width + 16
        height: Math.min(rowsColumn.implicitHeight, 260)
        contentHeight: rowsColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: rowsColumn
            width: list.width
            spacing: 2

            Repeater {
                model: root.rows
                Item {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "shelfRow" + index
                    width: rowsColumn.width
                    height: hoverRow.implicitHeight

                    HoverRow {
                        id: hoverRow
                        width: parent.width - remove.width - 8
                        dark: root.dark
                        onAction: root.face.open(row.modelData.url)
                        Accessible.name: row.modelData.name

                        Row {
                            width: parent.width
                            spacing: 8
                            ShelfFileIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                file: row.modelData
                                color: root.secondaryText
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 32
                                Text {
                                    objectName: "shelfRowName"
                                    width: parent.width
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    color: root.primaryText
                                    font.pixelSize: 13
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                }
                                Text {
                                    width: parent.width
                                    text: row.modelData.folder
                                    textFormat: Text.PlainText
                                    color: root.secondaryText
                                    font.pixelSize: 11
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }

                    // A click opens the file, a right click offers its menu, a drag carries
                    // the file out.
                    MouseArea {
                        id: rowMouse
                        property point pressedAt
                        property bool dragged: false
                        width: hoverRow.width
                        height: hoverRow.height
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onPressed: mouse => {
                            pressedAt = Qt.point(mouse.x, mouse.y)
                            dragged = false
                        }
                        onPositionChanged: mouse => {
                            if (dragged || !root.face || !(pressedButtons & Qt.LeftButton)
                                    || Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) < 6)
                                return
                            dragged = true
                            root.face.dragOut(row.modelData.url, rowMouse)
                        }
                        onClicked: mouse => {
                            if (dragged)
                                return
                            if (mouse.button === Qt.RightButton)
                                root.face.popupMenu(row.modelData.url, root.dark)
                            else
                                root.face.open(row.modelData.url)
                        }
                    }

                    Item {
                        id: remove
                        objectName: "shelfRemove"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "xmark.circle.fill"
                            size: 15
                            color: removeHover.hovered ? root.secondaryText : root.tertiaryText
                        }
                        HoverHandler {
                            id: removeHover
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: root.face.remove(row.modelData.url)
                        }
                        ToolTip.visible: removeHover.hovered
                        ToolTip.delay: 700
                        ToolTip.text: "Take off the shelf"
                        Accessible.role: Accessible.Button
                        Accessible.name: "Take " + row.modelData.name + " off the shelf"
                        Accessible.onPressAction: root.face.remove(row.modelData.url)
                    }
                }
            }
        }
    }
}

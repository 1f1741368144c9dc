import QtQuick
import Pelorin.UI

// The shelf widget's card: files dropped on it are parked on the shelf, shown as a fan of their
// icons (small, medium) or a row of them (large), and dragged out again from there. A click opens
// the details, which first forget the files that are gone.
Item {
    id: root

    // The hub's file shelf.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real inner: Math.max(0, h - 2 * shell.shellModel.padding)
    readonly property color ink: reader.look.ink
    readonly property color dim: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property real labelSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real titleSize: CardKit.typeSize(h, 11.5, 0.18)
    // Room for the eyebrow over the title and its line (else the title alone), and for the
    // names under the large card's icons (else the icons alone).
    readonly property bool roomy: CardKit.fits(size, h, [labelSize, titleSize, CardKit.typeSize(h, 9.5, 0.14)])
    readonly property bool namesFit: CardKit.fits(size, h, [labelSize], 0.66 * inner + 2)
    readonly property var files: shelfFace.files

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "shelf"
        context: root.context
    }

    ShelfFace {
        id: shelfFace
        shelf: root.model
        place: root.context ? root.context.place : null
    }

    Item {
        id: holder
        anchors.fill: parent
        scale: shelfFace.targeted ? 1.05 : 1
        Behavior on scale { DockSpring { response: 0.25; dampingFraction: 0.6; precision: 0.001 } }

        CardShell {
            id: shell
            item: ({ kind: "shelf", size: root.item ? root.item.size : "medium" })
            context: root.context
            look: reader.look
            help: shelfFace.help
            tracksPress: false
            onOpened: shelfFace.prune()
            onHoveringChanged: if (hovering) shelfFace.refresh()

            Item {
                id: faceArea
                objectName: "shelfFace"
                anchors.fill: parent

                // Small: the tray, or the fan with its count.
                Item {
                    visible: root.size === "small"
                    anchors.fill: parent

                    EmptyTray {
                        objectName: "shelfTray"
                        visible: root.files.length === 0
                        anchors.fill: parent
                    }
                    Fan {
                        id: smallFan
                        objectName: "shelfFan"
                        visible: root.files.length > 0
                        anchors.centerIn: parent
                        side: 0.82 * root.inner
                    }
                    CountBadge {
                        objectName: "shelfBadge"
                        visible: root.files.length > 0
                        x: smallFan.x + smallFan.width - width
                        y: smallFan.y + smallFan.height - height
                        count: root.files.length
                    }
                }

                // Medium: the tray or the fan, then the eyebrow, the count and the newest name.
                Row {
                    visible: root.size === "medium"
                    anchors.fill: parent
                    spacing: 8

                    Item {
                        width: root.files.length === 0 ? 0.8 * root.inner : 0.84 * root.inner
                        height: parent.height
                        EmptyTray {
                            visible: root.files.length === 0
                            anchors.fill: parent
                        }
                        Fan {
                            visible: root.files.length > 0
                            anchors.centerIn: parent
                            side: 0.84 * root.inner
                        }
                    }
                    Item {
                        width: Math.max(0, parent.width - x)
                        height: parent.height
                        Eyebrow {
                            visible: root.roomy
                            anchors.top: parent.top
                            width: parent.width
                            symbol: "tray.full.fill"
                            text: "Shelf"
                            color: reader.look.accent
                            typeHeight: root.h
                        }
                        Column {
                            anchors.bottom: root.roomy ? parent.bottom : undefined
                            anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                            width: parent.width
                            Text {
                                objectName: "shelfTitle"
                                width: parent.width
                                text: shelfFace.title
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: root.titleSize
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                objectName: "shelfSubtitle"
                                visible: root.roomy
                                width: parent.width
                                text: shelfFace.subtitle
                                textFormat: Text.PlainText
                                color: root.dim
                                font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                                font.weight: Font.Medium
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                            }
                        }
                    }
                }

                // Large and empty: the tray, the eyebrow and the invitation.
                Row {
                    visible: root.size === "large" && root.files.length === 0
                    anchors.fill: parent
                    spacing: 10
                    EmptyTray {
                        width: root.inner
                        height: parent.height
                    }
                    Item {
                        width: Math.max(0, parent.width - x)
                        height: parent.height
                        Eyebrow {
                            visible: root.roomy
                            anchors.top: parent.top
                            width: parent.width
                            symbol: "tray.full.fill"
                            text: "Shelf"
                            color: reader.look.accent
                            typeHeight: root.h
                        }
                        Text {
                            objectName: "shelfInvitation"
                            anchors.bottom: root.roomy ? parent.bottom : undefined
                            anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                            width: parent.width
                            text: "Drop files here"
                            textFormat: Text.PlainText
                            color: root.ink
                            font.pixelSize: root.titleSize
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: CardKit.fits(root.size, root.h, [root.labelSize, root.titleSize, root.titleSize]) ? 2 : 1
                        }
                    }
                }

                // Large with files: the four newest, each with its name, and how many more.
                Row {
                    id: largeRow
                    visible: root.size === "large" && root.files.length > 0
                    anchors.fill: parent
                    spacing: 6
                    readonly property real moreWidth: moreText.visible ? moreText.implicitWidth + spacing : 0
                    readonly property int shown: Math.min(root.files.length, 4)

                    Repeater {
                        model: root.size === "large" ? root.files.slice(0, 4) : []
                        Item {
                            id: entry
                            required property var modelData
                            objectName: "shelfEntry"
                            width: largeRow.shown > 0
                                   ? (largeRow.width - largeRow.moreWidth - (largeRow.shown - 1) * largeRow.spacing) / largeRow.shown
                                   : 0
                            height: largeRow.height
                            Column {
                                anchors.centerIn: parent
                                width: parent.width
                                spacing: 2
                                FileIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    file: entry.modelData
                                    side: 0.66 * root.inner
                                }
                                Text {
                                    visible: root.namesFit
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: entry.modelData.baseName
                                    textFormat: Text.PlainText
                                    color: root.ink
                                    font.pixelSize: root.labelSize
                                    font.weight: Font.Medium
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                    Text {
                        id: moreText
                        objectName: "shelfMore"
                        visible: shelfFace.more.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: shelfFace.more
                        textFormat: Text.PlainText
                        color: root.dim
                        font.pixelSize: root.labelSize + 1
                        font.bold: true
                    }
                }
            }

            details: Component {
                PopoverLoader {
                    popover: "ShelfPopover"
                    bind: ({
                        face: () => shelfFace,
                        tint: () => root.context ? root.context.modeColor : "grey",
                        dark: () => root.context ? root.context.systemDark : false
                    })
                }
            }
        }

        // The dashed outline while files hover over the card.
        DashedOutline {
            objectName: "shelfDropOutline"
            anchors.fill: parent
            radius: shell.shellModel.radius
            color: reader.look.accent
            lineWidth: 2
            dash: [5, 3]
            opacity: shelfFace.targeted ? 1 : 0
            Behavior on opacity { DockSpring { response: 0.25; dampingFraction: 0.6; precision: 0.01 } }
        }
    }

    DropArea {
        id: dropArea
        objectName: "shelfDrop"
        anchors.fill: parent
        enabled: !(root.context && root.context.isPreview)

        // Taken as a copy where the source allows it, so that a source offering to move never
        // deletes its file: the shelf only points at it.
        function take(event) {
            event.accept(event.supportedActions & Qt.CopyAction ? Qt.CopyAction : event.proposedAction)
        }

        onEntered: drag => {
            if (!drag.hasUrls) {
                drag.accepted = false
                return
            }
            shelfFace.dragEntered()
            take(drag)
        }
        onPositionChanged: drag => take(drag)
        onExited: shelfFace.dragLeft()
        onDropped: event => {
            shelfFace.drop(event.urls)
            take(event)
        }
    }

    // The empty shelf: a tray inside a dashed box.
    component EmptyTray: Item {
        DashedOutline {
            anchors.fill: parent
            radius: 8
            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.2)
            lineWidth: 1
            dash: [3, 3]
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: "tray.and.arrow.down"
            size: 0.24 * root.h
            color: reader.look.accent
        }
    }

    // How many files there are, in a round or long badge.
    component CountBadge: Rectangle {
        property int count: 0
        width: Math.max(badgeText.implicitWidth + 8, 1.7 * root.labelSize)
        height: 1.7 * root.labelSize
        radius: height / 2
        color: reader.look.accent
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: parent.count
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: root.labelSize
            font.bold: true
        }
    }

    // One file's icon that drags the file out.
    component FileIcon: Item {
        id: icon
        property var file
        property real side: 32
        width: side
        height: side
        ShelfFileIcon {
            anchors.fill: parent
            file: icon.file
            color: reader.look.accent
        }
        FileDrag {
            anchors.fill: parent
            file: icon.file
        }
    }

    // The three newest icons one over the other, the newest straight on top and each older one
    // turned and peeking out to the left; dragging it drags the newest file.
    component Fan: Item {
        id: fan
        property real side: 32
        width: side
        height: side
        Repeater {
            model: root.files.slice(0, 3)
            ShelfFileIcon {
                required property var modelData
                required property int index
                // The newest on top.
                z: 3 - index
                width: fan.side
                height: fan.side
                x: -0.1 * index * fan.side
                rotation: -9 * index
                file: modelData
                color: reader.look.accent
            }
        }
        FileDrag {
            anchors.fill: parent
            file: root.files.length > 0 ? root.files[0] : null
        }
    }

    // Dragging out a file from the face: what the drag carries is the file itself; a click
    // without a drag is the card's click.
    component FileDrag: MouseArea {
        id: fileDrag
        property var file
        property point pressedAt
        property bool dragged: false
        enabled: !(root.context && root.context.isPreview) && file !== null
        onPressed: event => {
            pressedAt = Qt.point(event.x, event.y)
            dragged = false
        }
        onPositionChanged: event => {
            if (dragged || !pressed || Math.hypot(event.x - pressedAt.x, event.y - pressedAt.y) < 6)
                return
            dragged = true
            shelfFace.dragOut(file.url, fileDrag)
        }
        onClicked: {
            if (!dragged)
                shell.click()
        }
    }
}

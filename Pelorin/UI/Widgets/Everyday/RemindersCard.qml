import QtQuick
import Pelorin.UI

// The reminders widget's face: how many reminders are open today when small, the first one
// (medium) or two (large) as rows that can be ticked off. Until the calendar service answers, the
// set-up face. A click opens the details, which read again.
Item {
    id: root

    // The hub's `RemindersFeed`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property string access: model ? model.access : "notAsked"
    readonly property var items: model ? model.items : []
    readonly property color ink: reader.look.ink
    readonly property color dim: Qt.rgba(ink.r, ink.g, ink.b, 0.55)
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real countSize: CardKit.textSize(0.29 * h)
    readonly property real rowSize: size === "medium" ? CardKit.typeSize(h, 11.5, 0.18) : CardKit.typeSize(h, 9.5, 0.14)
    // Room for the label under the count (small) or the eyebrow over the rows (larger); else the
    // count or the first row alone. As many rows as fit under the eyebrow.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [countSize, eyebrowSize], -2)
                                                   : CardKit.fits(size, h, [eyebrowSize, CardKit.typeSize(h, 11.5, 0.18),
                                                                            CardKit.typeSize(h, 9.5, 0.14)])
    readonly property int rows: {
        if (!roomy)
            return 1
        let count = 1
        while (count < 3 && CardKit.fits(size, h, [eyebrowSize].concat(Array(count + 1).fill(rowSize)), 3 * count))
            ++count
        return count
    }
    property date now: new Date()

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "reminders"
        context: root.context
    }

    // The minute overdue is judged at, moved on while the card shows.
    Timer {
        interval: 60000 - (Date.now() % 60000) + 50
        running: root.visible
        repeat: true
        onTriggered: {
            root.now = new Date()
            interval = 60000 - (Date.now() % 60000) + 50
        }
    }
    onVisibleChanged: if (visible) now = new Date()

    CardShell {
        id: shell
        item: ({ kind: "reminders", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: RemindersFace.help(root.items)
        onOpened: if (root.model) root.model.refresh()

        Item {
            anchors.fill: parent

            SetupFace {
                objectName: "remindersSetup"
                visible: root.access !== "granted"
                anchors.fill: parent
                enabled: false
                kind: "reminders"
                action: RemindersFace.setupAction(root.access, root.size)
                size: root.size
                typeHeight: root.h
                look: reader.look
            }

            Column {
                objectName: "smallReminders"
                visible: root.access === "granted" && root.size === "small"
                enabled: false
                anchors.centerIn: parent
                width: parent.width
                spacing: -2

                Item {
                    visible: root.items.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: doneIcon.width
                    height: doneIcon.height + 4
                    SymbolIcon {
                        id: doneIcon
                        name: "checkmark.circle.fill"
                        size: 0.3 * root.h
                        color: reader.look.accent
                    }
                }
                Text {
                    objectName: "reminderCount"
                    visible: root.items.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.items.length
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.countSize
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "reminderLabel"
                    visible: root.roomy || root.items.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.items.length === 0 ? "DONE" : "TO DO"
                    textFormat: Text.PlainText
                    color: reader.look.accent
                    font.pixelSize: CardKit.typeSize(root.h, 8.5, 0.125)
                    font.weight: Font.Bold
                    font.letterSpacing: 0.4
                }
            }

            Item {
                visible: root.access === "granted" && root.size !== "small"
                anchors.fill: parent

                Eyebrow {
                    objectName: "remindersEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "checklist"
                    text: RemindersFace.eyebrow(root.items.length)
                    color: reader.look.accent
                    typeHeight: root.h
                }

                Column {
                    visible: root.items.length === 0
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    Text {
                        objectName: "allDone"
                        width: parent.width
                        text: "All done"
                        textFormat: Text.PlainText
                        color: root.ink
                        font.pixelSize: CardKit.typeSize(root.h, 11.5, 0.18)
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: root.roomy
                        width: parent.width
                        text: "Nothing due today"
                        textFormat: Text.PlainText
                        color: root.dim
                        font.pixelSize: CardKit.typeSize(root.h, 9.5, 0.14)
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                }

                Column {
                    objectName: "cardRows"
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    width: parent.width
                    spacing: 3

                    Repeater {
                        model: root.items.slice(0, Math.min(RemindersFace.rowCount(root.size), root.rows))
                        ReminderRow {
                            required property var modelData
                            width: parent.width
                            item: modelData
                            now: root.now
                            fontSize: root.size === "medium" ? CardKit.typeSize(root.h, 11.5, 0.18)
                                                             : CardKit.typeSize(root.h, 9.5, 0.14)
                            fontWeight: root.size === "medium" ? Font.DemiBold : Font.Medium
                            checkSize: 0.2 * root.h
                            ink: root.ink
                            accent: reader.look.accent
                            secondary: root.dim
                            interactive: !(root.context && root.context.isPreview)
                            onComplete: if (root.model) root.model.complete(modelData.id)
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "RemindersPopover"
                bind: ({
                    model: () => root.model,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The Linear card's details: every assigned issue in a scrolling list, each opening its page.
Column {
    id: root

    property LinearCardModel card
    property bool dark: false

    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
    readonly property color primary: dark ? "white" : "black"
    readonly property color tint: Qt.rgba(0.55, 0.6, 1.0, 1)

    // A status colour by name; grey while no card model is set (the view outlives it when the
    // card goes first).
    function status(name) {
        return root.card ? root.card.systemColor(name) : Qt.rgba(0.56, 0.56, 0.58, 1)
    }

    width: parent ? parent.width : 262
    spacing: 8

    PopoverHeader {
        width: parent.width
        title: "Linear"
        symbol: "list.bullet.circle.fill"
        tint: root.tint
        dark: root.dark
        FeedRefreshControl {
            model: root.card
            dark: root.dark
        }
    }

    FeedNotice {
        width: parent.width
        model: root.card
        message: "Add a Linear personal API key to see the issues assigned to you. It’s kept in your keyring."
        tint: root.tint
        dark: root.dark
    }

    Text {
        visible: !!root.card && root.card.hasValue && root.card.count === 0
        text: "Nothing assigned to you."
        textFormat: Text.PlainText
        color: root.secondary
        font.pixelSize: 12
    }

    ScrollView {
        visible: !!root.card && root.card.hasValue
        x: -8
        width: root.width + 16
        height: Math.min(list.implicitHeight, 280)
        ScrollBar.vertical.policy: list.implicitHeight > 280 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        contentWidth: width

        Column {
            id: list
            width: root.width + 16
            spacing: 2
            Repeater {
                model: root.card ? root.card.rows : []
                HoverRow {
                    id: row
                    required property var modelData
                    width: list.width
                    dark: root.dark
                    onAction: if (root.card) root.card.open(row.modelData.url)

                    Row {
                        width: parent.width
                        spacing: 8
                        PriorityIcon {
                            y: 2
                            symbol: row.modelData.prioritySymbol
                            fill: row.modelData.priorityFill
                            name: row.modelData.priorityName
                            urgent: row.modelData.urgent
                            color: root.secondary
                            size: 11
                        }
                        Column {
                            width: parent.width - 19
                            spacing: 1
                            Text {
                                width: parent.width
                                text: row.modelData.title
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                textFormat: Text.PlainText
                                color: root.primary
                                font.pixelSize: 12
                                wrapMode: Text.WordWrap
                                elide: Text.ElideRight
                                maximumLineCount: 2
                            }
                            Row {
                                spacing: 4
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: row.modelData.stateSymbol
                                    size: 10
                                    color: row.modelData.started ? root.status("yellow") : root.secondary
                                }
                                Text {
                                    text: row.modelData.detail
                                    textFormat: Text.PlainText
                                    color: root.secondary
                                    font.pixelSize: 11
                                }
                                Text {
                                    visible: row.modelData.due !== ""
                                    text: row.modelData.due
                                    textFormat: Text.PlainText
                                    color: row.modelData.overdue ? root.status("red") : root.secondary
                                    font.pixelSize: 11
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

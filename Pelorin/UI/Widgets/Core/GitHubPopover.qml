import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The GitHub card's details: the pull requests waiting for the user's review and the user's own,
// each opening its page; a refresh control; the way to the key when none is saved or it failed.
Column {
    id: root

    property GitHubCardModel card
    property bool dark: false

    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.45) : Qt.rgba(0, 0, 0, 0.4)
    readonly property color purple: root.status("purple")

    // A status colour by name; grey while no card model is set (the view outlives it when the
    // card goes first).
    function status(name) {
        return root.card ? root.card.systemColor(name) : Qt.rgba(0.56, 0.56, 0.58, 1)
    }

    width: parent ? parent.width : 262
    spacing: 10

    PopoverHeader {
        width: parent.width
        title: "GitHub"
        symbol: "arrow.triangle.pull"
        tint: root.purple
        dark: root.dark
        FeedRefreshControl {
            model: root.card
            dark: root.dark
        }
    }

    FeedNotice {
        width: parent.width
        model: root.card
        message: "Add a GitHub token to see pull requests waiting for your review and CI on your own. It’s kept in your keyring."
        setupButton: "Add Token…"
        checkButton: "Check Token…"
        tint: root.purple
        dark: root.dark
    }

    Repeater {
        model: !!root.card && root.card.face === "data" ? 2 : 0

        Column {
            id: section
            required property int index
            readonly property bool review: index === 0
            readonly property var rows: !root.card ? [] : review ? root.card.reviewRows : root.card.mineRows
            width: root.width
            spacing: 2

            Text {
                objectName: section.review ? "reviewHeading" : "mineHeading"
                text: !root.card ? "" : section.review ? root.card.reviewHeading : root.card.mineHeading
                textFormat: Text.PlainText
                color: root.secondary
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
            Text {
                visible: section.rows.length === 0
                topPadding: 4
                bottomPadding: 4
                text: section.review ? "Nothing to review." : "No open pull requests."
                textFormat: Text.PlainText
                color: root.tertiary
                font.pixelSize: 12
            }
            Repeater {
                model: section.rows
                HoverRow {
                    id: row
                    required property var modelData
                    x: -8
                    width: section.width + 16
                    dark: root.dark
                    onAction: if (root.card) root.card.open(row.modelData.url)

                    Row {
                        spacing: 6
                        width: parent.width
                        SymbolIcon {
                            visible: row.modelData.ci !== ""
                            y: 2
                            name: row.modelData.ci === "passing" ? "checkmark.circle.fill"
                                : row.modelData.ci === "failing" ? "xmark.circle.fill" : "clock.fill"
                            size: 11
                            color: root.status(row.modelData.ci === "passing" ? "green"
                                               : row.modelData.ci === "failing" ? "red" : "yellow")
                        }
                        Column {
                            width: parent.width - (row.modelData.ci !== "" ? 17 : 0)
                            spacing: 1
                            Text {
                                width: parent.width
                                text: row.modelData.title
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                textFormat: Text.PlainText
                                color: root.dark ? "white" : "black"
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                width: parent.width
                                text: row.modelData.detail
                                textFormat: Text.PlainText
                                color: root.secondary
                                font.pixelSize: 11
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The Sentry card's details: the organization, the day's summary and the loudest issues, each
// opening its page.
Column {
    id: root

    property SentryCardModel card
    property bool dark: false

    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.45) : Qt.rgba(0, 0, 0, 0.4)
    readonly property color primary: dark ? "white" : "black"
    readonly property color tint: Qt.rgba(0.75, 0.5, 0.95, 1)

    // A status colour by name; grey while no card model is set (the view outlives it when the
    // card goes first).
    function status(name) {
        return root.card ? root.card.systemColor(name) : Qt.rgba(0.56, 0.56, 0.58, 1)
    }

    width: parent ? parent.width : 262
    spacing: 8

    PopoverHeader {
        width: parent.width
        title: root.card ? root.card.organization : "Sentry"
        symbol: "ant.fill"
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
        message: "Add a Sentry auth token (org:read and event:read) to see your unresolved errors from the last day. It’s kept in your keyring."
        tint: root.tint
        dark: root.dark
    }

    Text {
        visible: !!root.card && root.card.hasValue
        width: parent.width
        text: root.card ? root.card.summary : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.secondary
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

    Column {
        visible: !!root.card && root.card.hasValue
        x: -8
        width: root.width + 16
        spacing: 2
        Repeater {
            model: root.card ? root.card.rows : []
            HoverRow {
                id: row
                required property var modelData
                width: parent.width
                dark: root.dark
                onAction: if (root.card) root.card.open(row.modelData.url)

                Item {
                    width: parent.width
                    height: Math.max(texts.implicitHeight, counts.implicitHeight)
                    Rectangle {
                        y: 4
                        width: 7
                        height: 7
                        radius: 3.5
                        color: root.status(row.modelData.levelColor)
                    }
                    Column {
                        id: texts
                        x: 15
                        width: parent.width - 15 - counts.width - 8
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
                    Column {
                        id: counts
                        anchors.right: parent.right
                        Text {
                            anchors.right: parent.right
                            text: row.modelData.events
                            textFormat: Text.PlainText
                            color: root.primary
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        Text {
                            anchors.right: parent.right
                            text: row.modelData.users
                            textFormat: Text.PlainText
                            color: root.tertiary
                            font.pixelSize: 10
                        }
                    }
                }
            }
        }
    }
}

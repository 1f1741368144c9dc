import QtQuick
import Pelorin.UI

// The deploys card's details: up to eight recent deploys, each opening its page on Vercel.
Column {
    id: root

    property DeploysCardModel card
    property bool dark: false

    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.45) : Qt.rgba(0, 0, 0, 0.4)
    readonly property color primary: dark ? "white" : "black"

    // A status colour by name; grey while no card model is set (the view outlives it when the
    // card goes first).
    function status(name) {
        return root.card ? root.card.systemColor(name) : Qt.rgba(0.56, 0.56, 0.58, 1)
    }

    width: parent ? parent.width : 262
    spacing: 8

    Component.onCompleted: if (card) card.now = new Date()

    PopoverHeader {
        width: parent.width
        title: "Vercel"
        symbol: "triangle.fill"
        tint: root.primary
        dark: root.dark
        FeedRefreshControl {
            model: root.card
            dark: root.dark
        }
    }

    FeedNotice {
        width: parent.width
        model: root.card
        message: "Add a Vercel access token to see your latest deploys and whether they’re building, ready or failed. It’s kept in your keyring."
        tint: root.dark ? "#3a3a3c" : "black"
        dark: root.dark
    }

    Text {
        visible: !!root.card && root.card.hasValue && root.card.isEmpty
        text: "No deploys yet."
        textFormat: Text.PlainText
        color: root.secondary
        font.pixelSize: 12
    }

    Column {
        x: -8
        width: root.width + 16
        spacing: 2
        visible: !!root.card && root.card.hasValue
        Repeater {
            model: root.card ? root.card.rows : []
            HoverRow {
                id: row
                required property var modelData
                width: parent.width
                dark: root.dark
                onAction: if (root.card) root.card.open(row.modelData.url)

                Row {
                    width: parent.width
                    spacing: 8
                    SymbolIcon {
                        y: 2
                        name: row.modelData.symbol
                        size: 11
                        color: root.status(row.modelData.color)
                    }
                    Column {
                        width: parent.width - 19 - age.width - 12
                        spacing: 1
                        Row {
                            spacing: 4
                            Text {
                                text: row.modelData.project
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                textFormat: Text.PlainText
                                color: root.primary
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                            Rectangle {
                                visible: row.modelData.production
                                anchors.verticalCenter: parent.verticalCenter
                                width: prod.implicitWidth + 8
                                height: prod.implicitHeight + 2
                                radius: height / 2
                                color: root.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
                                Text {
                                    id: prod
                                    anchors.centerIn: parent
                                    text: "PROD"
                                    textFormat: Text.PlainText
                                    color: root.primary
                                    font.pixelSize: 9
                                    font.bold: true
                                }
                            }
                        }
                        Text {
                            width: parent.width
                            text: row.modelData.line
                            textFormat: Text.PlainText
                            color: root.secondary
                            font.pixelSize: 11
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Text {
                        id: age
                        text: row.modelData.age
                        textFormat: Text.PlainText
                        color: root.tertiary
                        font.pixelSize: 11
                    }
                }
            }
        }
    }
}

import QtQuick
import Pelorin.UI

// The revenue card's details: today's total, the split by currency, the latest purchases, one
// line per connected payment service with its takings or its error, and the way to the keys.
Column {
    id: root

    property RevenueCardModel card
    property bool dark: false

    readonly property color primary: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.45) : Qt.rgba(0, 0, 0, 0.4)
    readonly property color divider: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    readonly property bool connected: !!card && card.face === "data"

    // A status colour by name; grey while no card model is set (the view outlives it when the
    // card goes first).
    function status(name) {
        return root.card ? root.card.systemColor(name) : Qt.rgba(0.56, 0.56, 0.58, 1)
    }

    width: parent ? parent.width : 262
    spacing: 10

    PopoverHeader {
        width: parent.width
        title: "Revenue today"
        symbol: "dollarsign.circle"
        tint: root.status("green")
        dark: root.dark
        FeedRefreshControl {
            model: root.card
            dark: root.dark
        }
    }

    SetupPrompt {
        objectName: "revenueSetupPrompt"
        width: parent.width
        visible: !root.connected
        message: "Add a read-only key from Stripe, Lemon Squeezy, Paddle or Dodo Payments to see today's sales. Keys are kept in your keyring."
        button: "Add a Key…"
        tint: root.status("green")
        dark: root.dark
        onAction: if (root.card) root.card.openSettings()
    }

    Text {
        objectName: "revenueHeadline"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        width: parent.width
        visible: root.connected && text.length > 0
        text: root.card ? root.card.headline : ""
        textFormat: Text.PlainText
        color: root.primary
        font.pixelSize: 28
        font.weight: Font.DemiBold
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 14
        maximumLineCount: 1
    }

    Text {
        objectName: "revenueSplit"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        width: parent.width
        visible: root.connected && text.length > 0
        text: root.card ? root.card.split : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.secondary
        font.pixelSize: 11
    }

    Column {
        width: parent.width
        visible: root.connected && !!root.card && root.card.purchases.length > 0
        spacing: 10

        Rectangle { width: parent.width; height: 1; color: root.divider }

        Text {
            objectName: "latestPurchases"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: "Latest purchases"
            textFormat: Text.PlainText
            color: root.secondary
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }

        Column {
            width: parent.width
            spacing: 7
            Repeater {
                model: root.card ? root.card.purchases : []
                Item {
                    id: purchase
                    required property var modelData
                    width: parent.width
                    height: Math.max(who.height, price.height)
                    Column {
                        id: who
                        anchors.left: parent.left
                        anchors.right: price.left
                        anchors.rightMargin: 6
                        spacing: 1
                        Text {
                            id: buyer
                            objectName: "purchaseBuyer"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: purchase.modelData.buyer
                            textFormat: Text.PlainText
                            color: root.primary
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "purchaseDetail"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: purchase.modelData.detail
                            textFormat: Text.PlainText
                            color: root.secondary
                            font.pixelSize: 11
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Text {
                        id: price
                        objectName: "purchaseAmount"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.right: parent.right
                        y: buyer.y + buyer.baselineOffset - baselineOffset
                        text: purchase.modelData.amount
                        textFormat: Text.PlainText
                        color: root.primary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    Rectangle { width: parent.width; height: 1; visible: root.connected; color: root.divider }

    Repeater {
        model: root.connected ? root.card.services : []
        Item {
            id: service
            required property var modelData
            width: root.width
            height: Math.max(serviceName.implicitHeight, serviceState.implicitHeight)
            Text {
                id: serviceName
                objectName: "serviceName"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: service.modelData.name
                textFormat: Text.PlainText
                color: root.primary
                font.pixelSize: 12
            }
            Text {
                id: serviceState
                objectName: "serviceState"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.right: parent.right
                anchors.left: serviceName.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: service.modelData.text
                textFormat: Text.PlainText
                color: service.modelData.state === "error" ? root.status("red")
                     : service.modelData.state === "pending" ? root.tertiary : root.secondary
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Item {
        width: parent.width
        height: keys.implicitHeight
        visible: root.connected
        Text {
            id: keys
            objectName: "revenueKeys"
            anchors.right: parent.right
            text: "Keys…"
            textFormat: Text.PlainText
            color: keysArea.containsMouse ? root.secondary : root.tertiary
            font.pixelSize: 11
            Accessible.role: Accessible.Button
            Accessible.name: text
            MouseArea {
                id: keysArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: if (root.card) root.card.openSettings()
            }
        }
    }
}

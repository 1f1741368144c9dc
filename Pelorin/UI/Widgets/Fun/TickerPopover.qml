import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The ticker card's details: every quote with its line, price and move, the failed symbols,
// and the watched symbols to edit.
Column {
    id: root

    property TickerFace face
    property color tint: "grey"
    property bool dark: false
    // The symbols as typed; filled from the watched ones each time the details show.
    property string draft: ""

    readonly property color primaryText: dark ? "white" : "black"
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color green: dark ? "#30d158" : "#28a745"
    readonly property color red: dark ? "#ff453a" : "#e5484d"

    width: parent ? parent.width : 262
    spacing: 10

    Component.onCompleted: draft = face ? face.symbolsText : ""

    function save() {
        if (root.face)
            root.face.save(root.draft)
    }

    PopoverHeader {
        width: parent.width
        title: "Ticker"
        symbol: "chart.line.uptrend.xyaxis"
        tint: root.tint
        dark: root.dark

        Item {
            width: 18
            height: 18
            SymbolIcon {
                visible: root.face && root.face.isLoading
                anchors.centerIn: parent
                name: "arrow.clockwise"
                size: 13
                color: root.secondaryText
                RotationAnimator on rotation {
                    running: root.face && root.face.isLoading
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
            SymbolIcon {
                visible: !(root.face && root.face.isLoading)
                anchors.centerIn: parent
                name: "arrow.clockwise"
                size: 14
                color: refreshArea.containsMouse ? root.primaryText : root.secondaryText
                Accessible.role: Accessible.Button
                Accessible.name: "Refresh"
                MouseArea {
                    id: refreshArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    enabled: parent.visible
                    onClicked: root.face.refresh()
                }
                ToolTip.visible: refreshArea.containsMouse
                ToolTip.text: "Refresh"
                ToolTip.delay: 600
            }
        }
    }

    Repeater {
        model: root.face ? root.face.quotes : []
        Item {
            required property var modelData
            width: root.width
            height: Math.max(nameColumn.implicitHeight, priceColumn.implicitHeight)
            Column {
                id: nameColumn
                anchors.left: parent.left
                anchors.right: chart.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    width: parent.width
                    text: modelData.name
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    text: modelData.symbol
                    textFormat: Text.PlainText
                    color: root.secondaryText
                    font.pixelSize: 11
                }
            }
            AreaChart {
                id: chart
                anchors.right: priceColumn.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 22
                values: modelData.points
                color: modelData.rising ? root.green : root.red
            }
            Column {
                id: priceColumn
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    anchors.right: parent.right
                    text: modelData.price
                    textFormat: Text.PlainText
                    color: root.primaryText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    anchors.right: parent.right
                    text: modelData.change
                    textFormat: Text.PlainText
                    color: modelData.rising ? root.green : root.red
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Text {
        visible: root.face && root.face.errorText.length > 0
        width: parent.width
        text: root.face ? root.face.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.red
        font.pixelSize: 11
    }

    Rectangle {
        width: parent.width
        height: 1
        color: root.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.1)
    }

    Row {
        width: parent.width
        spacing: 8
        TextField {
            id: symbolsField
            objectName: "tickerSymbols"
            width: parent.width - saveButton.width - parent.spacing
            placeholderText: "BTC-USD, AAPL, ^GSPC"
            font.pixelSize: 13
            color: root.primaryText
            placeholderTextColor: root.secondaryText
            text: root.draft
            onTextEdited: root.draft = text
            onAccepted: root.save()
            background: Rectangle {
                radius: 6
                color: root.dark ? Qt.rgba(1, 1, 1, 0.08) : "white"
                border.width: 1
                border.color: symbolsField.activeFocus ? root.tint
                                                       : Qt.rgba(root.primaryText.r, root.primaryText.g, root.primaryText.b, 0.18)
            }
        }
        AbstractButton {
            id: saveButton
            anchors.verticalCenter: parent.verticalCenter
            text: "Save"
            implicitWidth: saveLabel.implicitWidth + 16
            implicitHeight: symbolsField.height
            focusPolicy: Qt.NoFocus
            contentItem: Text {
                id: saveLabel
                text: "Save"
                textFormat: Text.PlainText
                color: root.tint
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.save()
        }
    }
}

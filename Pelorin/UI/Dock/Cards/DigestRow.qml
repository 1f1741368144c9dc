import QtQuick
import Pelorin.UI

// One held message in the digest card: the app's icon, the title with where it came from, the
// body, and the reason when the message was urgent. The whole row is one button that opens the
// message's app; it lights up while the pointer is over it.
Item {
    id: row

    required property DockViewModel dock
    // What the row shows (a row of DigestCardModel.rows).
    required property var message
    property color primary: "black"
    property color secondary: "gray"
    property color purple: "purple"

    signal clicked()

    readonly property bool hovering: mouse.containsMouse

    implicitHeight: label.implicitHeight + 12

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(row.primary.r, row.primary.g, row.primary.b, row.hovering ? 0.08 : 0)
    }

    Row {
        id: label
        x: 6
        y: 6
        width: parent.width - 12
        spacing: 9

        Item {
            width: 24
            height: 24
            Image {
                objectName: "appIcon"
                anchors.fill: parent
                visible: row.message.iconSource.length > 0
                source: row.message.iconSource
                sourceSize: Qt.size(48, 48)
                fillMode: Image.Stretch
            }
            SymbolIcon {
                objectName: "placeholderIcon"
                anchors.centerIn: parent
                visible: row.message.iconSource.length === 0
                name: "bubble.left.fill"
                color: row.primary
                size: 18
            }
        }

        Column {
            id: texts
            width: label.width - 24 - 9
            spacing: 1

            Row {
                width: texts.width
                Text {
                    id: title
                    objectName: "title"
                    text: row.message.title
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, texts.width)
                    color: row.primary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "source"
                    anchors.baseline: title.baseline
                    text: row.message.source
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    width: Math.max(0, Math.min(implicitWidth, texts.width - title.width))
                    color: row.secondary
                    font.pixelSize: 11
                }
            }
            Text {
                objectName: "body"
                width: texts.width
                text: row.message.body
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                color: row.secondary
                font.pixelSize: 12
            }
            Row {
                objectName: "why"
                visible: row.message.why.length > 0
                width: texts.width
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "sparkle"
                    color: row.purple
                    size: 11
                }
                Text {
                    text: " " + row.message.why
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    width: texts.width - 11
                    color: row.purple
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }
    }

    MouseArea {
        id: mouse
        objectName: "button"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.clicked()
    }

    DockToolTip {
        dock: row.dock
        target: row
        text: row.message.toolTip
        hovering: mouse.containsMouse
    }

    Accessible.role: Accessible.Button
    Accessible.name: row.message.accessibleName
    Accessible.onPressAction: row.clicked()
}

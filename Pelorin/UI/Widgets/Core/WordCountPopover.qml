import QtQuick
import QtQuick.Layouts
import Pelorin.UI

// The word-count details: words, selected words, characters and reading time of the text area
// the user is typing in, with the app it belongs to.
Column {
    id: root

    // The hub's `WordCount`.
    property QtObject model
    property bool dark: false

    readonly property var reading: model ? model.reading : undefined
    readonly property bool hasReading: reading !== undefined && reading !== null
    readonly property bool available: model ? model.isTrusted : true
    // The app at the front when none of its text can be read.
    readonly property string unreadableApp: model ? model.unreadableApp : ""
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color tertiary: dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.3)

    width: parent ? parent.width : 262
    spacing: 10

    PopoverHeader {
        width: parent.width
        title: "Word count"
        symbol: "textformat.characters"
        tint: root.dark ? "#0a84ff" : "#007aff"
        dark: root.dark
    }

    Text {
        objectName: "unavailableMessage"
        visible: !root.available
        width: parent.width
        text: WordCountFace.unavailableMessage()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.secondary
        font.pixelSize: 12
    }

    GridLayout {
        objectName: "rows"
        visible: root.available && root.hasReading
        columns: 2
        columnSpacing: 16
        rowSpacing: 6

        Repeater {
            // Label, value, label, value…
            model: {
                var cells = []
                if (root.available)
                    WordCountFace.rows(root.reading).forEach(function (row) { cells.push(row.label, row.value) })
                return cells
            }
            delegate: Text {
                required property var modelData
                required property int index
                objectName: index % 2 === 0 ? "label" : "value"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: modelData
                textFormat: Text.PlainText
                color: index % 2 === 0 ? root.secondary : root.ink
                font.pixelSize: 13
                font.weight: index % 2 === 0 ? Font.Normal : Font.Medium
            }
        }
    }

    Text {
        objectName: "appLine"
        visible: root.available && root.hasReading
        width: parent.width
        text: root.hasReading ? "In " + root.reading.appName : ""
        textFormat: Text.PlainText
        color: root.tertiary
        font.pixelSize: 11
        elide: Text.ElideRight
    }

    Text {
        objectName: "prompt"
        visible: root.available && !root.hasReading
        width: parent.width
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: WordCountFace.prompt(root.unreadableApp)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.secondary
        font.pixelSize: 13
    }
}

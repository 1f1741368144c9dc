import QtQuick
import Pelorin.UI

// A segmented picker: one segment per option, in order, on a capsule well; the selected one
// stands on a white knob that slides to the segment clicked. A click reports the option with
// `activated`; the owner writes its model and `selection` follows it. A selection that is no
// option shows no knob; a change of `selection` made elsewhere moves the knob without sliding.
Rectangle {
    id: root

    property var options: []
    property var selection
    // The label of an option.
    property var title: function (value) { return String(value) }
    property bool compact: false

    signal activated(var value)

    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i] === selection)
                return i
        }
        return -1
    }
    // Set by a click, so that the knob's move that follows slides.
    property bool slideNext: false

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: SettingsTheme.well

    Rectangle {
        id: knob
        objectName: "segmentsKnob"
        // (`count` makes it look again once the segments are made.)
        readonly property Item target: root.selectedIndex >= 0 && root.selectedIndex < segmentRepeater.count
                                       ? segmentRepeater.itemAt(root.selectedIndex) : null
        visible: target !== null
        x: target ? row.x + target.x : 0
        y: row.y
        width: target ? target.width : 0
        height: row.height
        radius: height / 2
        color: SettingsTheme.knob

        Behavior on x {
            enabled: root.slideNext && knob.visible
            DockSpring { response: 0.32; dampingFraction: 0.78; precision: 0.5 }
        }
        Behavior on width {
            enabled: root.slideNext && knob.visible
            DockSpring { response: 0.32; dampingFraction: 0.78; precision: 0.5 }
        }

        // The knob's shadow: a faint edge one point below it.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.12)
        }
    }

    Row {
        id: row
        x: 2
        y: 2
        spacing: 0

        Repeater {
            id: segmentRepeater
            model: root.options

            Item {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: index === root.selectedIndex

                objectName: "segment:" + label.text
                implicitWidth: label.implicitWidth + (root.compact ? 20 : 26)
                implicitHeight: root.compact ? 22 : 26

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: root.title(segment.modelData)
                    textFormat: Text.PlainText
                    font.pixelSize: root.compact ? 11 : 12
                    font.weight: segment.selected ? Font.DemiBold : Font.Medium
                    color: segment.selected ? SettingsTheme.primaryText : SettingsTheme.secondaryText
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        // A knob that shows nowhere yet appears in place rather than sliding.
                        root.slideNext = knob.visible
                        root.activated(segment.modelData)
                        root.slideNext = false
                    }
                }
            }
        }
    }
}

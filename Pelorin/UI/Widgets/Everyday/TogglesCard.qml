import QtQuick
import Pelorin.UI

// The toggles widget's face: keep-awake alone when small (a click flips it), the four switches
// as round buttons when medium, and each with its title when large.
Item {
    id: root

    // The hub's `QuickToggles`.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property real smallText: CardKit.typeSize(h, 8.5, 0.125)
    // Room for the label under the symbol (small), the eyebrow over the buttons (medium) or the
    // names under them (large); else the symbol or the buttons alone.
    readonly property bool roomy: size === "small" ? CardKit.fits(size, h, [smallText], h * 0.336 + 3)
                                                   : CardKit.fits(size, h, [smallText], h * 0.38 + 3)
    readonly property var on: model ? model.on : []
    readonly property var unavailable: model ? model.unavailable : []
    readonly property bool awake: on.indexOf("awake") >= 0
    readonly property color dim: Qt.rgba(reader.look.ink.r, reader.look.ink.g, reader.look.ink.b, 0.55)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    function flip(name) {
        if (root.model)
            root.model.toggle(name)
    }

    LookReader {
        id: reader
        kind: "toggles"
        context: root.context
    }

    CardShell {
        id: shell
        item: ({ kind: "toggles", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: TogglesFace.help(root.size, root.awake)
        primary: root.size === "small" ? function() { root.flip("awake") } : null

        Item {
            anchors.fill: parent

            Column {
                objectName: "smallToggles"
                visible: root.size === "small"
                enabled: false
                anchors.centerIn: parent
                spacing: 3

                SymbolIcon {
                    objectName: "awakeSymbol"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: TogglesFace.symbol("awake", root.awake)
                    size: root.h * 0.28 * 1.2
                    color: root.awake ? reader.look.accent : root.dim
                }
                Text {
                    objectName: "awakeLabel"
                    // Where it fits across the card.
                    visible: root.roomy && implicitWidth <= shell.width - 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.awake ? "AWAKE" : "SLEEP OK"
                    textFormat: Text.PlainText
                    color: root.awake ? reader.look.accent : root.dim
                    font.pixelSize: root.smallText
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            Item {
                visible: root.size === "medium"
                anchors.fill: parent

                Eyebrow {
                    objectName: "togglesEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    width: parent.width
                    symbol: "switch.2"
                    text: TogglesFace.eyebrow(root.on)
                    color: reader.look.accent
                    typeHeight: root.h
                }
                Row {
                    anchors.bottom: root.roomy ? parent.bottom : undefined
                    anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                    spacing: root.h * 0.09
                    Repeater {
                        model: root.size === "medium" ? TogglesFace.switches() : []
                        ToggleButton {
                            required property string modelData
                            name: modelData
                        }
                    }
                }
            }

            Row {
                visible: root.size === "large"
                anchors.fill: parent
                Repeater {
                    model: root.size === "large" ? TogglesFace.switches() : []
                    Item {
                        id: column
                        required property string modelData
                        readonly property bool isOn: root.on.indexOf(modelData) >= 0
                        width: parent.width / 4
                        height: parent.height
                        Column {
                            anchors.centerIn: parent
                            width: parent.width
                            spacing: 3
                            ToggleButton {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: column.modelData
                            }
                            Text {
                                visible: root.roomy
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: TogglesFace.title(column.modelData)
                                textFormat: Text.PlainText
                                color: column.isOn ? reader.look.ink : root.dim
                                font.pixelSize: root.smallText
                                font.weight: Font.DemiBold
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: CardKit.textSize(root.smallText * 0.8)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "TogglesPopover"
                bind: ({
                    model: () => root.model,
                    tint: () => root.context ? root.context.modeColor : "grey",
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }

    // One switch as a round button: prominent while on, faded where it can't work here.
    component ToggleButton: GlassButton {
        property string name
        readonly property bool isOn: root.on.indexOf(name) >= 0
        readonly property bool usable: root.unavailable.indexOf(name) < 0
        objectName: "toggle:" + name
        symbol: TogglesFace.symbol(name, isOn)
        size: root.h * 0.38
        look: reader.look
        prominent: isOn
        opacity: usable ? 1 : 0.35
        help: usable ? TogglesFace.buttonHelp(name, isOn)
                     : TogglesFace.title(name) + ": " + (root.model ? root.model.unavailableReason(name) : "")
        onClicked: root.flip(name)

        // Takes the press before the card does, so a click on a button flips its switch and
        // doesn't open the details too.
        MouseArea {
            anchors.fill: parent
            onClicked: parent.clicked()
        }
    }
}

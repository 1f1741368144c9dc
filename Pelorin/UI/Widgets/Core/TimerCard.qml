import QtQuick
import Pelorin.UI

// The timer widget's card: a countdown that drains like liquid, the phase and the place in the
// cycle of four; a click starts or pauses the timer, the details hold the popover.
Item {
    id: root

    // The hub's focus timer.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool small: size === "small"
    // The shell's padding of the face, which the liquid reaches past to the card's edges.
    readonly property real pad: Math.round(h * (small ? 0.13 : 0.15))
    // Read again whenever the phase changes between work and a break.
    readonly property color phaseColor: timerFace.isBreak ? timerFace.phaseColor(reader.look.accent)
                                                          : timerFace.phaseColor(reader.look.accent)
    readonly property color ink: reader.look.ink
    readonly property real eyebrowSize: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real minutesSize: CardKit.textSize(h * 0.29)
    readonly property real countdownSize: CardKit.textSize(h * 0.36)
    // Room for "MIN" under the minutes (small) or the eyebrow over the countdown (larger); else
    // the minutes or the countdown alone.
    readonly property bool roomy: small ? CardKit.fits(size, h, [minutesSize, eyebrowSize], -2)
                                        : CardKit.fits(size, h, [eyebrowSize, countdownSize], -2)

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "timer"
        context: root.context
    }

    TimerFace {
        id: timerFace
        timer: root.model
    }

    // Once a second while a phase runs and someone can see the card; still otherwise, and
    // brought up to date as soon as it is seen again.
    Timer {
        interval: 1000
        repeat: true
        triggeredOnStart: true
        running: timerFace.running && root.Sight.seen
        onTriggered: timerFace.refresh()
    }

    CardShell {
        id: shell
        item: ({ kind: "timer", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: reader.look
        help: timerFace.help
        primary: () => timerFace.primary()

        Item {
            anchors.fill: parent

            Liquid {
                objectName: "timerLiquid"
                x: -root.pad
                y: -root.pad
                width: parent.width + 2 * root.pad
                height: parent.height + 2 * root.pad
                cornerRadius: shell.shellModel.radius
                opacity: 0.24
                level: timerFace.level
                color: root.phaseColor
                live: timerFace.running
                reduceMotion: root.context ? root.context.reduceMotion : false
                amplitude: root.h * 0.035
            }

            // Small: the minutes over "MIN"; the card's click alone starts and pauses.
            Column {
                objectName: "smallTimer"
                visible: root.small
                anchors.centerIn: parent
                spacing: -2
                enabled: false

                Text {
                    objectName: "timerMinutes"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: timerFace.minutes
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.minutesSize
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: root.roomy
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "MIN"
                    textFormat: Text.PlainText
                    color: root.phaseColor
                    font.pixelSize: root.eyebrowSize
                    font.bold: true
                    font.letterSpacing: 0.4
                }
            }

            // Medium and large: the eyebrow and the countdown, the controls at the trailing end.
            Item {
                visible: !root.small
                anchors.fill: parent

                Eyebrow {
                    objectName: "timerEyebrow"
                    visible: root.roomy
                    anchors.top: parent.top
                    anchors.left: parent.left
                    width: parent.width - controls.width - 8
                    symbol: timerFace.symbol
                    text: timerFace.eyebrow
                    color: root.phaseColor
                    typeHeight: root.h
                }

                Text {
                    objectName: "timerCountdown"
                    // Placed by y, not by anchors swapped with `roomy`: an anchor let go keeps
                    // the item where it put it, so after a change of height the time stood
                    // above the card.
                    anchors.left: parent.left
                    y: root.roomy ? parent.height - height + 2 : (parent.height - height) / 2
                    text: timerFace.countdown
                    textFormat: Text.PlainText
                    color: root.ink
                    font.pixelSize: root.countdownSize
                    font.weight: Font.DemiBold
                }

                Column {
                    id: controls
                    anchors.right: parent.right
                    y: root.roomy ? parent.height - height : (parent.height - height) / 2
                    spacing: 6

                    Row {
                        objectName: "cycleMarks"
                        visible: root.size === "large" && root.roomy
                        anchors.right: parent.right
                        spacing: 3
                        Repeater {
                            model: 4
                            Rectangle {
                                required property int index
                                readonly property bool filled: index < timerFace.marks
                                width: filled ? 10 : 5
                                height: 5
                                radius: 2.5
                                color: filled ? root.phaseColor
                                              : Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.12)
                            }
                        }
                    }

                    Row {
                        anchors.right: parent.right
                        spacing: 6

                        GlassButton {
                            objectName: "resetButton"
                            visible: root.size === "large"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "arrow.counterclockwise"
                            size: root.h * 0.36
                            look: reader.look
                            help: "Reset"
                            onClicked: timerFace.reset()
                        }
                        GlassButton {
                            objectName: "skipButton"
                            visible: root.size === "large"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "forward.end.fill"
                            size: root.h * 0.36
                            look: reader.look
                            help: "Skip"
                            onClicked: timerFace.skip()
                        }
                        GlassButton {
                            objectName: "playButton"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: timerFace.playSymbol
                            size: root.h * 0.4
                            look: reader.look
                            help: timerFace.playHelp
                            prominent: true
                            ring: timerFace.elapsed
                            onClicked: timerFace.primary()
                        }
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "TimerPopover"
                bind: ({
                    face: () => timerFace,
                    tint: () => timerFace.isBreak ? timerFace.popoverTint(root.context ? root.context.modeColor : "grey")
                                                : timerFace.popoverTint(root.context ? root.context.modeColor : "grey"),
                    dark: () => root.context ? root.context.systemDark : false
                })
                on: ({ openSettings: () => { if (root.context) root.context.openSettings() } })
            }
        }
    }
}

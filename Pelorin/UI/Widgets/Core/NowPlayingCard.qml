import QtQuick
import Pelorin.UI

// The now-playing card: the cover, the title and artist with a small equalizer, and on large
// cards the transport buttons. A click plays or pauses while a player runs, else opens the
// details.
Item {
    id: root

    // The NowPlaying model.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool hasTrack: model ? model.hasTrack : false
    readonly property bool playing: model ? model.isPlaying : false
    readonly property bool hasPlayer: model ? model.hasPlayer : false
    readonly property bool hasArtwork: model ? model.hasArtwork : false
    readonly property bool pictured: NowPlayingFace.pictured(reader.look.frosted, hasArtwork, size)
    readonly property var look: pictured ? reader.onPicture : reader.look
    readonly property real pad: Math.round(h * (size === "small" ? 0.13 : 0.15))
    readonly property real art: h - 2 * pad
    readonly property color tint: context ? context.modeColor : "grey"
    readonly property real unit: CardKit.typeSize(h, 8.5, 0.125)
    readonly property real titleSize: CardKit.typeSize(h, 11.5, 0.18)
    readonly property real artistSize: CardKit.typeSize(h, 9.5, 0.14)
    // Room for the eyebrow over the title and artist; else the title alone.
    readonly property bool roomy: CardKit.fits(size, h, [unit, titleSize, artistSize])

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "nowPlaying"
        context: root.context
    }

    function play(command) {
        if (root.model && root.model.hasPlayer)
            root.model.send(command)
    }

    CardShell {
        id: shell
        item: ({ kind: "nowPlaying", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: root.look
        help: NowPlayingFace.help(root.hasTrack, root.model ? root.model.title : "",
                                  root.model ? root.model.artist : "")
        primary: root.hasPlayer ? function() { root.play("playpause") } : null
        backdrop: root.pictured ? backdropComponent : null
        onOpened: if (root.model) root.model.ask()

        Item {
            anchors.fill: parent

            // The glow behind the medium and large faces: a soft disc of the cover's colour
            // toward the leading side, within the tile.
            Canvas {
                id: glow
                objectName: "glow"
                visible: root.size !== "small" && opacity > 0
                x: -root.pad
                y: -root.pad
                width: parent.width + 2 * root.pad
                height: parent.height + 2 * root.pad
                readonly property color tone: root.model && root.model.hasArtworkColor ? root.model.artworkColor
                                                                                         : root.tint
                opacity: NowPlayingFace.glowOpacity(root.pictured, root.playing)
                Behavior on opacity { NumberAnimation { duration: 800; easing.type: Easing.InOutQuad } }
                onToneChanged: requestPaint()
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onVisibleChanged: if (visible) requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const r = shell.shellModel.radius
                    ctx.beginPath()
                    ctx.roundedRect(0, 0, width, height, r, r)
                    ctx.clip()
                    const cx = root.h * 0.4, cy = height / 2, reach = root.h * 1.15
                    const g = ctx.createRadialGradient(cx, cy, 0, cx, cy, reach)
                    g.addColorStop(0, Qt.rgba(tone.r, tone.g, tone.b, 1))
                    g.addColorStop(0.55, Qt.rgba(tone.r, tone.g, tone.b, 0.75))
                    g.addColorStop(1, Qt.rgba(tone.r, tone.g, tone.b, 0))
                    ctx.fillStyle = g
                    ctx.fillRect(0, 0, width, height)
                }
            }

            // Small: the cover alone, the equalizer in its corner.
            NowPlayingArt {
                objectName: "smallArt"
                visible: root.size === "small"
                anchors.centerIn: parent
                model: root.model
                side: root.art
                tint: root.tint

                Rectangle {
                    visible: root.hasTrack
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 3
                    width: root.h * 0.2 + 8
                    height: root.h * 0.14 + 8
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.35)
                    Equalizer {
                        objectName: "smallEqualizer"
                        anchors.fill: parent
                        anchors.margins: 4
                        isPlaying: root.playing
                        color: "white"
                    }
                }
            }

            Row {
                id: wide
                visible: root.size !== "small"
                anchors.fill: parent
                spacing: 9
                // The face only draws, apart from the buttons.
                NowPlayingArt {
                    anchors.verticalCenter: parent.verticalCenter
                    model: root.model
                    side: root.art
                    tint: root.tint
                }

                Item {
                    id: info
                    width: wide.width - root.art - wide.spacing
                           - (buttons.visible ? buttons.width + wide.spacing : 0)
                    height: wide.height

                    Row {
                        visible: root.roomy
                        anchors.top: parent.top
                        width: parent.width
                        spacing: 4
                        Equalizer {
                            objectName: "equalizer"
                            visible: root.hasTrack
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.unit * 1.1
                            height: root.unit * 0.9
                            isPlaying: root.playing
                            color: root.look.accent
                        }
                        Eyebrow {
                            objectName: "eyebrow"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - (root.hasTrack ? root.unit * 1.1 + 4 : 0)
                            text: NowPlayingFace.eyebrow(root.hasTrack, root.playing)
                            color: root.look.accent
                            typeHeight: root.h
                        }
                    }

                    Column {
                        anchors.bottom: root.roomy ? parent.bottom : undefined
                        anchors.verticalCenter: root.roomy ? undefined : parent.verticalCenter
                        width: parent.width
                        Text {
                            objectName: "title"
                            width: parent.width
                            text: NowPlayingFace.titleLine(root.hasTrack, root.model ? root.model.title : "")
                            textFormat: Text.PlainText
                            color: root.look.ink
                            font.pixelSize: root.titleSize
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "artist"
                            visible: root.roomy
                            width: parent.width
                            text: NowPlayingFace.artistLine(root.hasTrack, root.model ? root.model.artist : "")
                            textFormat: Text.PlainText
                            color: Qt.rgba(root.look.ink.r, root.look.ink.g, root.look.ink.b, 0.55)
                            font.pixelSize: root.artistSize
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }

                Row {
                    id: buttons
                    objectName: "transport"
                    visible: root.size === "large" && root.hasPlayer
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    GlassButton {
                        objectName: "previousButton"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "backward.fill"
                        size: root.h * 0.34
                        look: root.look
                        help: "Previous"
                        onClicked: root.play("previous track")
                    }
                    GlassButton {
                        objectName: "playButton"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: NowPlayingFace.playSymbol(root.playing)
                        size: root.h * 0.42
                        look: root.look
                        help: NowPlayingFace.playHelp(root.playing)
                        prominent: true
                        onClicked: root.play("playpause")
                    }
                    GlassButton {
                        objectName: "nextButton"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "forward.fill"
                        size: root.h * 0.34
                        look: root.look
                        help: "Next"
                        onClicked: root.play("next track")
                    }
                }
            }
        }

        details: Component {
            PopoverLoader {
                popover: "NowPlayingPopover"
                bind: ({
                    model: () => root.model,
                    dark: () => root.context ? root.context.systemDark : false
                })
                on: ({ command: command => root.play(command) })
            }
        }
    }

    // The cover behind a pictured face, blurred, darker toward the bottom.
    Component {
        id: backdropComponent
        Item {
            CoverPicture {
                anchors.fill: parent
                backdrop: true
                radius: shell.shellModel.radius
                image: root.model ? root.model.artwork : undefined
            }
            Rectangle {
                anchors.fill: parent
                radius: shell.shellModel.radius
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.15) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.4) }
                }
            }
        }
    }
}

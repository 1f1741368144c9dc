import QtQuick
import Pelorin.UI

// The song's cover as a rounded square, or without one a gradient of the mode's colour with a
// note; it shrinks a little while the song is paused.
Item {
    id: root

    // The NowPlaying model.
    property QtObject model
    property real side: 40
    property color tint: "grey"

    readonly property real radius: side * 0.22
    readonly property bool hasArtwork: model ? model.hasArtwork : false
    readonly property bool hasTrack: model ? model.hasTrack : false
    readonly property bool playing: model ? model.isPlaying : false

    width: side
    height: side
    scale: NowPlayingFace.artScale(hasTrack, playing)
    Behavior on scale { DockSpring { response: 0.45; dampingFraction: 0.65; precision: 0.001 } }

    // The shadow: a soft disc of the cover's colour under the tile.
    Rectangle {
        x: 0
        y: 2
        width: root.side
        height: root.side
        radius: root.radius
        color: root.model && root.model.hasArtworkColor ? root.model.artworkColor : "black"
        opacity: 0.25
    }

    Rectangle {
        objectName: "artPlaceholder"
        visible: !root.hasArtwork
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: CardKit.mix(root.tint, "white", 0.2) }
            GradientStop { position: 1; color: root.tint }
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: "music.note"
            size: root.side * 0.4 * 1.2
            color: "white"
        }
    }

    CoverPicture {
        objectName: "artPicture"
        visible: root.hasArtwork
        anchors.fill: parent
        radius: root.radius
        image: root.model ? root.model.artwork : undefined
        opacity: root.hasArtwork ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.25)
        border.width: 0.5
    }
}

import QtQuick
import Pelorin.UI

// The now-playing details: the cover (or the player's icon), the title and artist, and while a
// player runs the previous, play/pause and next buttons.
Column {
    id: root

    // The NowPlaying model.
    property QtObject model
    property bool dark: false

    // A transport button was clicked: "previous track", "playpause" or "next track".
    signal command(string command)

    readonly property bool hasTrack: model ? model.hasTrack : false
    readonly property bool playing: model ? model.isPlaying : false
    readonly property bool hasPlayer: model ? model.hasPlayer : false
    readonly property bool hasArtwork: model ? model.hasArtwork : false
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    width: parent ? parent.width : 262
    spacing: 12

    Row {
        width: parent.width
        spacing: 12

        CoverPicture {
            objectName: "popoverCover"
            visible: root.hasArtwork
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            height: 64
            radius: 10
            image: root.model ? root.model.artwork : undefined
        }

        Image {
            id: appIcon
            objectName: "popoverAppIcon"
            readonly property bool usable: status === Image.Ready && implicitWidth > 0
            visible: !root.hasArtwork && root.hasPlayer && usable
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            sourceSize: Qt.size(96, 96)
            source: root.hasPlayer && !root.hasArtwork
                    ? NowPlayingFace.iconURL(root.model ? root.model.playerAppID : "") : ""
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (root.hasArtwork ? 64 + parent.spacing
                                   : appIcon.visible ? 48 + parent.spacing : 0)
            spacing: 2
            Text {
                objectName: "popoverTitle"
                width: parent.width
                text: NowPlayingFace.popoverTitle(root.hasTrack, root.model ? root.model.title : "")
                textFormat: Text.PlainText
                color: root.ink
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "popoverArtist"
                width: parent.width
                text: NowPlayingFace.popoverArtist(root.hasTrack, root.model ? root.model.artist : "",
                                                   root.hasPlayer)
                textFormat: Text.PlainText
                color: root.secondary
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    Row {
        objectName: "popoverControls"
        visible: root.hasPlayer
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 28

        Repeater {
            model: [
                { symbol: "backward.fill", command: "previous track", size: 16, name: "popoverPrevious" },
                { symbol: NowPlayingFace.playSymbol(root.playing), command: "playpause", size: 22,
                  name: "popoverPlay" },
                { symbol: "forward.fill", command: "next track", size: 16, name: "popoverNext" }
            ]
            Item {
                required property var modelData
                objectName: modelData.name
                anchors.verticalCenter: parent.verticalCenter
                width: modelData.size === 22 ? 30 : modelData.size + 6
                height: 30
                PressScale {
                    anchors.fill: parent
                    implicitWidth: parent.width
                    implicitHeight: parent.height
                    pressed: tap.pressed
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: modelData.symbol
                        size: modelData.size * 1.2
                        color: root.ink
                    }
                }
                TapHandler {
                    id: tap
                    onTapped: root.command(modelData.command)
                }
                Accessible.role: Accessible.Button
                Accessible.name: modelData.command
                Accessible.onPressAction: root.command(modelData.command)
            }
        }
    }
}

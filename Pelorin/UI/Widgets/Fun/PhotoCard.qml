import QtQuick
import Pelorin.UI

// The photo card: the current picture of the chosen folder fills the card, cross-fading to the
// next; medium and large cards name it at the bottom. A click shows the next picture, or asks
// for a folder while none is chosen.
Item {
    id: root

    // The hub's photo frame.
    property QtObject model
    property var item
    // The size to lay out at.
    property string size: "medium"
    property WidgetContext context

    readonly property real h: context ? context.cardHeight : 96
    readonly property bool hasImage: model ? model.hasImage : false
    readonly property var look: hasImage ? reader.onPicture : reader.look

    implicitWidth: shell.implicitWidth
    implicitHeight: shell.implicitHeight

    LookReader {
        id: reader
        kind: "photo"
        context: root.context
    }

    PhotoFace {
        id: face
        frame: root.model
        small: root.size === "small"
    }

    CardShell {
        id: shell
        item: ({ kind: "photo", size: root.item ? root.item.size : "medium" })
        context: root.context
        look: root.look
        help: face.help
        tracksPress: true
        primary: function () { face.click() }
        backdrop: root.hasImage ? pictureBackdrop : null

        Item {
            anchors.fill: parent
            enabled: false

            SetupFace {
                objectName: "photoSetup"
                visible: !root.hasImage
                anchors.fill: parent
                kind: "photo"
                action: face.setupAction
                size: root.size
                typeHeight: root.h
                look: root.look
            }

            Text {
                objectName: "photoCaption"
                visible: face.showsCaption
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                text: face.caption
                textFormat: Text.PlainText
                color: root.look.ink
                font.pixelSize: CardKit.typeSize(root.h, 8.5, 0.125) + 1
                font.weight: Font.DemiBold
                style: Text.Outline
                styleColor: Qt.rgba(0, 0, 0, 0.3)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        details: Component {
            PopoverLoader {
                popover: "PhotoPopover"
                bind: ({
                    frame: () => root.model,
                    face: () => face,
                    dark: () => root.context ? root.context.systemDark : false
                })
            }
        }
    }

    // The picture, filling the tile inside its corners; a new one cross-fades over 0.6 s.
    Component {
        id: pictureBackdrop
        Item {
            id: fader
            objectName: "photoBackdrop"
            readonly property var shown: root.model ? root.model.image : undefined
            readonly property real radius: shell.shellModel ? shell.shellModel.radius : 0
            property bool second: false

            onShownChanged: {
                if (second)
                    first.image = shown
                else
                    other.image = shown
                second = !second
            }
            Component.onCompleted: first.image = shown

            CoverPicture {
                id: first
                objectName: "photoPicture"
                anchors.fill: parent
                radius: fader.radius
                opacity: fader.second ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 600; easing.type: Easing.InOutQuad } }
            }
            CoverPicture {
                id: other
                anchors.fill: parent
                radius: fader.radius
                opacity: fader.second ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 600; easing.type: Easing.InOutQuad } }
            }
            // A soft shade along the bottom, so the name reads over a bright picture.
            Rectangle {
                visible: face.showsCaption
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height * 0.45
                radius: fader.radius
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.35) }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Pelorin.UI

// The photo card's details: the folder's name, the picture with its name, the folder button,
// and, while a picture shows, Show in File Manager and Next (also on Return).
Column {
    id: root

    // The hub's photo frame.
    property QtObject frame
    property PhotoFace face
    property bool dark: false

    readonly property bool hasImage: frame ? frame.hasImage : false
    readonly property color ink: dark ? "white" : "black"
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color blue: dark ? "#0a84ff" : "#007aff"

    width: parent ? parent.width : 262
    spacing: 10
    focus: true
    Keys.onReturnPressed: next()
    Keys.onEnterPressed: next()

    function next() {
        if (root.frame && root.hasImage)
            root.frame.showNext()
    }

    PopoverHeader {
        width: parent.width
        title: root.face ? root.face.title : "Photo Frame"
        symbol: "photo.on.rectangle"
        tint: root.blue
        dark: root.dark
    }

    Column {
        objectName: "photoPreview"
        visible: root.hasImage
        width: parent.width
        spacing: 6

        // Scaled to fit, at most 200 high and as wide as the details.
        CoverPicture {
            objectName: "photoPreviewPicture"
            readonly property size fitted: root.face ? root.face.fitted(root.face.pictureSize, root.width, 200)
                                                     : Qt.size(0, 0)
            anchors.horizontalCenter: parent.horizontalCenter
            width: fitted.width
            height: fitted.height
            image: root.frame ? root.frame.image : undefined
            radius: 10
        }
        Text {
            objectName: "photoName"
            width: parent.width
            text: root.frame ? root.frame.name : ""
            textFormat: Text.PlainText
            color: root.ink
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Text {
        objectName: "photoNote"
        visible: text.length > 0
        width: parent.width
        text: root.face ? root.face.note : ""
        textFormat: Text.PlainText
        color: root.secondary
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    Item {
        width: parent.width
        height: folderButton.implicitHeight

        PillButton {
            id: folderButton
            objectName: "photoFolderButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            title: root.face ? root.face.folderButton : ""
            tint: root.blue
            focusPolicy: Qt.NoFocus
            onClicked: if (root.frame) root.frame.chooseFolder()
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            visible: root.hasImage

            Item {
                id: revealButton
                objectName: "photoRevealButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                Accessible.role: Accessible.Button
                Accessible.name: "Show in File Manager"
                ToolTip.visible: revealHover.hovered
                ToolTip.text: "Show in File Manager"
                ToolTip.delay: 600

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: root.dark ? Qt.rgba(1, 1, 1, revealHover.hovered ? 0.12 : 0)
                                     : Qt.rgba(0, 0, 0, revealHover.hovered ? 0.08 : 0)
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "folder"
                    size: 16
                    color: root.secondary
                    scale: revealTap.pressed ? 0.88 : 1
                    Behavior on scale { NumberAnimation { duration: 120 } }
                }
                HoverHandler { id: revealHover }
                TapHandler {
                    id: revealTap
                    onTapped: if (root.frame) root.frame.reveal()
                }
            }

            PillButton {
                objectName: "photoNextButton"
                anchors.verticalCenter: parent.verticalCenter
                title: "Next"
                prominent: true
                tint: root.blue
                focusPolicy: Qt.NoFocus
                onClicked: root.next()
            }
        }
    }
}

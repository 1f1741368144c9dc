import QtQuick

// A desktop picture that fills the display, cropped at its edges, never letterboxed. A new
// picture is decoded in the background and, once ready, fades in over the old one in 0.9 s; the
// old one is then let go. Fading to no picture fades the top one out.
Item {
    id: root
    objectName: "wallpaperView"

    // The layer on top: the newest picture.
    property Image top: first
    // A picture is on screen (or fading in).
    readonly property bool ready: top.source.toString().length > 0 && top.status === Image.Ready

    // Shows `source` (empty: nothing), cross-fading when `fade` is set.
    function show(source, fade) {
        fader.stop()
        const old = top
        const next = old === first ? second : first
        if (source.length === 0) {
            next.source = ""
            if (fade && old.source.toString().length > 0) {
                fader.target = old
                fader.to = 0
                fader.onDone = function() { old.source = "" }
                fader.start()
            } else {
                old.source = ""
            }
            return
        }
        if (old.source.toString() === source && old.opacity === 1)
            return
        old.z = 0
        next.z = 1
        next.opacity = 0
        next.fades = fade
        next.source = source
        top = next
        if (next.status === Image.Ready)
            next.reveal()
    }

    NumberAnimation {
        id: fader
        property var onDone: null
        property: "opacity"
        duration: 900
        easing.type: Easing.InOutQuad
        onFinished: {
            const done = onDone
            onDone = null
            if (done)
                done()
        }
    }

    component Layer: Image {
        id: layer
        property bool fades: false
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
        smooth: true
        sourceSize: Qt.size(root.width, root.height)
        opacity: 0

        // Shown: faded in over the layer below, which then lets its picture go.
        function reveal() {
            const below = layer === first ? second : first
            if (!fades) {
                opacity = 1
                below.source = ""
                return
            }
            fader.target = layer
            fader.to = 1
            fader.onDone = function() { below.source = "" }
            fader.start()
        }
        onStatusChanged: {
            if (status === Image.Ready && root.top === layer && opacity < 1)
                reveal()
        }
    }

    Layer { id: first; objectName: "firstPicture" }
    Layer { id: second; objectName: "secondPicture" }
}

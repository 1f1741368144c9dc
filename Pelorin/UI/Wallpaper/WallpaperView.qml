import QtQuick

// A desktop picture that fills the display, cropped at its edges, never letterboxed. A new
// picture is decoded in the background and, once ready, fades in over the old one in 0.9 s; the
// old one is then let go. Fading to no picture fades the top one out.
Item {
    id: root
    objectName: "wallpaperView"

    // The layer on top: the newest picture.
    property Image front: first
    // A picture is on screen (or fading in).
    readonly property bool ready: front.source.toString().length > 0 && front.status === Image.Ready

    // Shows `source` (empty: nothing), cross-fading when `fade` is set.
    function show(source, fade) {
        fader.stop()
        const old = front
        const next = old === first ? second : first
        if (source.length === 0) {
            next.source = ""
            if (fade && old.source.toString().length > 0) {
                fader.target = old
                fader.to = 0
                fader.whenDone = function() { old.source = "" }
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
        front = next
        if (next.status === Image.Ready)
            reveal(next)
    }

    NumberAnimation {
        id: fader
        property var whenDone: null
        property: "opacity"
        duration: 900
        easing.type: Easing.InOutQuad
        onFinished: {
            const done = whenDone
            whenDone = null
            if (done)
                done()
        }
    }

    // Shows `layer` once its picture is decoded: faded in over the layer below, which then
    // lets its picture go.
    function reveal(layer) {
        const below = layer === first ? second : first
        if (!layer.fades) {
            layer.opacity = 1
            below.source = ""
            return
        }
        fader.target = layer
        fader.to = 1
        fader.whenDone = function() { below.source = "" }
        fader.start()
    }

    function loaded(layer) {
        if (layer.status === Image.Ready && root.front === layer && layer.opacity < 1)
            reveal(layer)
    }

    Image {
        id: first
        objectName: "firstPicture"
        property bool fades: false
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
        sourceSize: Qt.size(root.width, root.height)
        opacity: 0
        onStatusChanged: root.loaded(first)
    }
    Image {
        id: second
        objectName: "secondPicture"
        property bool fades: false
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
        sourceSize: Qt.size(root.width, root.height)
        opacity: 0
        onStatusChanged: root.loaded(second)
    }
}

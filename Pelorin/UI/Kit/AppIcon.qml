import QtQuick

// Pelorin's own icon, the very picture its package installs, drawn `size` points square.
Image {
    property int size: 40

    width: size
    height: size
    source: "qrc:/pelorin/icons/app.pelorin.Pelorin.svg"
    sourceSize: Qt.size(size, size)
    fillMode: Image.PreserveAspectFit
    smooth: true
}

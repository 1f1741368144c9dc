import QtQuick
import Pelorin.UI

// The control at the trailing end of a web feed's popover header: a turning arrow while the
// feed fetches, a refresh button while a key is saved, nothing otherwise.
Item {
    id: root

    property QtObject model
    property bool dark: false

    readonly property string state_: model ? model.refreshControl : ""
    readonly property color ink: dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)

    implicitWidth: state_ === "" ? 0 : 18
    implicitHeight: state_ === "" ? 0 : 18
    width: implicitWidth
    height: implicitHeight

    SymbolIcon {
        objectName: "refreshSpinner"
        visible: root.state_ === "spinner"
        anchors.centerIn: parent
        name: "arrow.clockwise"
        size: 13
        color: root.ink
        RotationAnimator on rotation {
            running: root.state_ === "spinner"
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }

    SymbolIcon {
        objectName: "refreshButton"
        visible: root.state_ === "button"
        anchors.centerIn: parent
        name: "arrow.clockwise"
        size: 14
        color: refreshArea.containsMouse ? (root.dark ? "white" : "black") : root.ink
        Accessible.role: Accessible.Button
        Accessible.name: "Refresh"
        MouseArea {
            id: refreshArea
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            enabled: root.state_ === "button"
            onClicked: if (root.model) root.model.refresh(true)
        }
    }
}

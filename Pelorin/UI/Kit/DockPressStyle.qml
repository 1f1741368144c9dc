import QtQuick

// How an app button looks while pressed: a little smaller and darker. The darkening is handed to
// the icon picture (`brightness`), since the dock's renderer has no colour effects.
Item {
    id: root

    property bool pressed: false
    readonly property real brightness: pressed ? -0.18 : 0
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height

    Item {
        id: inner
        anchors.fill: parent
        scale: root.pressed ? 0.94 : 1
        Behavior on scale { DockSpring { response: 0.18; dampingFraction: 0.6 } }
    }
}

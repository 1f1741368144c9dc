import QtQuick
import Pelorin.UI

// A control that shrinks while it is pressed: its content scales to 0.88 about its centre and
// springs back when the press ends.
Item {
    id: root

    property bool pressed: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "pressed"
        anchors.fill: parent
        scale: root.pressed ? 0.88 : 1
        Behavior on scale {
            DockSpring { response: 0.2; dampingFraction: 0.55; precision: 0.001 }
        }
    }
}

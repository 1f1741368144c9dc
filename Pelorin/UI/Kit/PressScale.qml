import QtQuick
import Pelorin.UI

// The press look of the settings buttons: the content shrinks to 0.95 about its centre while
// `pressed` and springs back when the press ends. No colour or hover look of its own.
Item {
    id: root

    property bool pressed: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "pressScaled"
        anchors.fill: parent
        scale: root.pressed ? 0.95 : 1
        Behavior on scale {
            DockSpring { response: 0.2; dampingFraction: 0.6; precision: 0.001 }
        }
    }
}

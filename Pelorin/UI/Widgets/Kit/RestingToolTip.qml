import QtQuick
import QtQuick.Controls

// The controls' tooltip over the item it fills, shown after the pointer has rested a moment. It
// sits in a file of its own so that a card loads it, and the controls it takes, with a Loader
// only while the pointer is over that item.
Item {
    id: root

    property string text

    // A tooltip of its own, not the one the controls share between items: it shows only with
    // its text (a loader sets the text just after making the item) and goes with this item.
    ToolTip {
        objectName: "restingTip"
        visible: root.text.length > 0
        text: root.text
        delay: 600
    }
}

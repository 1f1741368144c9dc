import QtQuick
import QtQuick.Controls

// The controls' tooltip over the item it fills, shown after the pointer has rested a moment. It
// sits in a file of its own so that a card loads it, and the controls it takes, with a Loader
// only while the pointer is over that item.
Item {
    property string text

    ToolTip.visible: true
    ToolTip.text: text
    ToolTip.delay: 600
}

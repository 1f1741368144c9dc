import QtQuick
import QtQuick.Controls

// The controls' tooltip over the item it fills, shown after the pointer has rested a moment. It
// sits in a file of its own so that a card loads it, and the controls it takes, with a Loader
// only while the pointer is over that item.
Item {
    property string text

    // Shown only with its text: a loader sets the text just after making the item.
    ToolTip.visible: text.length > 0
    ToolTip.text: text
    ToolTip.delay: 600
}

import QtQuick
import Pelorin.UI

// The ground of a card: a rounded fill of the card colour with a soft shadow under it and a
// 1-point border inside its edge. Put it behind the content, the content's size (a card that
// wants its border over the content draws it again on top).
Item {
    id: root

    property real radius: 16

    // The shadows: a tight one and a wide one, drawn as faint rounded rings below the card.
    Repeater {
        model: [{ "spread": 1, "down": 1, "alpha": 0.03 },
                { "spread": 4, "down": 3, "alpha": 0.012 },
                { "spread": 8, "down": 5, "alpha": 0.01 },
                { "spread": 14, "down": 6, "alpha": 0.008 }]
        Rectangle {
            required property var modelData
            x: -modelData.spread / 2
            y: modelData.down - modelData.spread / 2
            width: root.width + modelData.spread
            height: root.height + modelData.spread
            radius: root.radius + modelData.spread / 2
            color: Qt.rgba(0, 0, 0, SettingsTheme.dark ? modelData.alpha * 2 : modelData.alpha)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: SettingsTheme.card
        border.width: 1
        border.color: SettingsTheme.cardStroke
    }
}

import QtQuick
import Pelorin.UI

// One placed widget as the card of its kind: the one switch over the kinds, each card given the
// hub's model of its kind, the item as placed, the size to lay out at (small on a vertical dock)
// and the context.
Item {
    id: root

    // The placed widget: { kind: "timer", size: "medium" } (the stored names).
    property var item
    property WidgetContext context

    readonly property string kind: item ? item.kind : ""
    readonly property string layoutSize: root.context && root.context.vertical ? "small"
                                                                                 : (root.item ? root.item.size : "small")

    implicitWidth: card.item ? card.item.implicitWidth : 0
    implicitHeight: card.item ? card.item.implicitHeight : 0

    // The card view of each kind. Every kind shows its neutral face until its own card comes.
    function cardFor(kind) {
        switch (kind) {
        case "timer":
            return timerCard
        case "clock":
            return clockCard
        case "note":
            return noteCard
        }
        switch (kind) {
        case "calendar":
        case "nowPlaying":
        case "clipboard":
        case "github":
        case "wordCount":
        case "revenue":
        case "system":
        case "countdown":
        case "weather":
        case "toggles":
        case "shortcuts":
        case "reminders":
        case "batteries":
        case "shelf":
        case "onAir":
        case "today":
        case "intention":
        case "aiUsage":
        case "deploys":
        case "linear":
        case "sentry":
        case "garden":
        case "photo":
        case "sky":
        case "decide":
        case "daily":
        case "ticker":
            return neutralCard
        }
        return null
    }

    Loader {
        id: card
        objectName: "card:" + root.kind
        sourceComponent: root.cardFor(root.kind)
    }

    Component {
        id: timerCard
        TimerCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: clockCard
        ClockCard {
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: noteCard
        NoteCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: neutralCard
        NeutralCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }
}

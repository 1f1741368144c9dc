import QtQuick
import Pelorin.UI

// One placed widget as the card of its kind: the one switch over the kinds, each card given the
// hub's model of its kind, the item as placed, the size to lay out at (small on a vertical dock
// or where the dock has room only for small cards) and the context.
Item {
    id: root

    // The placed widget: { kind: "timer", size: "medium" } (the stored names).
    property var item
    property WidgetContext context

    readonly property string kind: item ? item.kind : ""
    readonly property string layoutSize: root.context && (root.context.vertical || root.context.small)
                                         ? "small" : (root.item ? root.item.size : "small")

    implicitWidth: card.item ? card.item.implicitWidth : 0
    implicitHeight: card.item ? card.item.implicitHeight : 0

    // The card view of each kind by its file, with the property that takes the hub's model of the
    // kind (empty: the card reads none). A card's view is loaded when the first widget of its kind
    // shows, so kinds nobody placed cost no memory.
    readonly property var cards: ({
        "nowPlaying": ["NowPlayingCard", "model"],
        "onAir": ["OnAirCard", "model"],
        "garden": ["GardenCard", ""],
        "decide": ["DecideCard", "decider"],
        "daily": ["DailyCard", "daily"],
        "clipboard": ["ClipboardCard", "model"],
        "calendar": ["CalendarCard", "model"],
        "wordCount": ["WordCountCard", "model"],
        "aiUsage": ["AIUsageCard", "model"],
        "shelf": ["ShelfCard", "model"],
        "photo": ["PhotoCard", "model"],
        "timer": ["TimerCard", "model"],
        "clock": ["ClockCard", ""],
        "note": ["NoteCard", "model"],
        "system": ["SystemCard", "model"],
        "toggles": ["TogglesCard", "model"],
        "shortcuts": ["ShortcutsCard", "model"],
        "reminders": ["RemindersCard", "model"],
        "batteries": ["BatteriesCard", "model"],
        "github": ["GitHubCard", "model"],
        "revenue": ["RevenueCard", "model"],
        "deploys": ["DeploysCard", "model"],
        "linear": ["LinearCard", "model"],
        "sentry": ["SentryCard", "model"],
        "countdown": ["CountdownCard", "model"],
        "weather": ["WeatherCard", "model"],
        "sky": ["SkyCard", "model"],
        "ticker": ["TickerCard", "model"],
        "intention": ["IntentionCard", "model"],
        "today": ["TodayCard", ""]
    })

    onKindChanged: card.show()
    Component.onCompleted: card.show()

    Loader {
        id: card
        objectName: "card:" + root.kind

        property string shownKind

        // The card of the current kind, made with the values it starts from and then bound to
        // them, as a card declared in place would be.
        function show() {
            if (shownKind === root.kind)
                return
            shownKind = root.kind
            const entry = root.cards[root.kind]
            if (!entry) {
                source = ""
                return
            }
            const properties = { item: root.item, size: root.layoutSize, context: root.context }
            if (entry[1])
                properties[entry[1]] = root.context ? root.context.model(root.kind) : null
            setSource(Qt.resolvedUrl(entry[0] + ".qml"), properties)
        }

        onLoaded: {
            const entry = root.cards[shownKind]
            item.item = Qt.binding(() => root.item)
            item.size = Qt.binding(() => root.layoutSize)
            item.context = Qt.binding(() => root.context)
            if (entry && entry[1])
                item[entry[1]] = Qt.binding(() => root.context ? root.context.model(root.kind) : null)
        }
    }
}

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
        case "nowPlaying":
            return nowPlayingCard
        case "onAir":
            return onAirCard
        case "garden":
            return gardenCard
        case "decide":
            return decideCard
        case "daily":
            return dailyCard
        case "clipboard":
            return clipboardCard
        case "calendar":
            return calendarCard
        case "wordCount":
            return wordCountCard
        case "aiUsage":
            return aiUsageCard
        case "shelf":
            return shelfCard
        case "photo":
            return photoCard
        case "timer":
            return timerCard
        case "clock":
            return clockCard
        case "note":
            return noteCard
        case "system":
            return systemCard
        case "toggles":
            return togglesCard
        case "shortcuts":
            return shortcutsCard
        case "reminders":
            return remindersCard
        case "batteries":
            return batteriesCard
        case "github":
            return githubCard
        case "revenue":
            return revenueCard
        case "deploys":
            return deploysCard
        case "linear":
            return linearCard
        case "sentry":
            return sentryCard
        case "countdown":
            return countdownCard
        case "weather":
            return weatherCard
        case "sky":
            return skyCard
        case "ticker":
            return tickerCard
        case "intention":
            return intentionCard
        case "today":
            return todayCard
        }
        return null
    }

    Loader {
        id: card
        objectName: "card:" + root.kind
        sourceComponent: root.cardFor(root.kind)
    }

    Component {
        id: aiUsageCard
        AIUsageCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: shelfCard
        ShelfCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: weatherCard
        WeatherCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: remindersCard
        RemindersCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: skyCard
        SkyCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: tickerCard
        TickerCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: systemCard
        SystemCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: togglesCard
        TogglesCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: shortcutsCard
        ShortcutsCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: calendarCard
        CalendarCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: batteriesCard
        BatteriesCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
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
        id: wordCountCard
        WordCountCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: clipboardCard
        ClipboardCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: nowPlayingCard
        NowPlayingCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: countdownCard
        CountdownCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: onAirCard
        OnAirCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: intentionCard
        IntentionCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: todayCard
        TodayCard {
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

    Component {
        id: photoCard
        PhotoCard {
            model: root.context ? root.context.model(root.kind) : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: gardenCard
        GardenCard {
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: decideCard
        DecideCard {
            decider: root.context ? root.context.model("decide") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: dailyCard
        DailyCard {
            daily: root.context ? root.context.model("daily") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: githubCard
        GitHubCard {
            model: root.context ? root.context.model("github") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: revenueCard
        RevenueCard {
            model: root.context ? root.context.model("revenue") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: deploysCard
        DeploysCard {
            model: root.context ? root.context.model("deploys") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: linearCard
        LinearCard {
            model: root.context ? root.context.model("linear") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }

    Component {
        id: sentryCard
        SentryCard {
            model: root.context ? root.context.model("sentry") : null
            item: root.item
            size: root.layoutSize
            context: root.context
        }
    }
}

#pragma once

#include "Pelorin/Core/Widgets/AIUsage.h"
#include "Pelorin/Core/Widgets/CalendarFeed.h"
#include "Pelorin/Core/Widgets/ClipboardHistory.h"
#include "Pelorin/Core/Widgets/Countdown.h"
#include "Pelorin/Core/Widgets/DailyLine.h"
#include "Pelorin/Core/Widgets/Decider.h"
#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Core/Widgets/DeviceBatteries.h"
#include "Pelorin/Core/Widgets/Dodo.h"
#include "Pelorin/Core/Widgets/ExchangeRates.h"
#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Pelorin/Core/Widgets/GitHubFeed.h"
#include "Pelorin/Core/Widgets/Intentions.h"
#include "Pelorin/Core/Widgets/KeyedFeed.h"
#include "Pelorin/Core/Widgets/LemonSqueezy.h"
#include "Pelorin/Core/Widgets/Linear.h"
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Pelorin/Core/Widgets/OnAir.h"
#include "Pelorin/Core/Widgets/Paddle.h"
#include "Pelorin/Core/Widgets/PhotoFrame.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/Core/Widgets/QuickToggles.h"
#include "Pelorin/Core/Widgets/RemindersFeed.h"
#include "Pelorin/Core/Widgets/RevenueFeed.h"
#include "Pelorin/Core/Widgets/Sentry.h"
#include "Pelorin/Core/Widgets/ServiceFeed.h"
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"
#include "Pelorin/Core/Widgets/Stripe.h"
#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Core/Widgets/SystemStats.h"
#include "Pelorin/Core/Widgets/Ticker.h"
#include "Pelorin/Core/Widgets/Vercel.h"
#include "Pelorin/Core/Widgets/WeatherFeed.h"
#include "Pelorin/Core/Widgets/WidgetAccounts.h"
#include "Pelorin/Core/Widgets/WordCount.h"
#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/Mode.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

class ToolRunner;
struct PlatformServices;

// The widget hub: owns every widget model, once per process, and switches on the feeds whose
// widgets are shown (in the current mode's dock and desktop lists, or all of them while the
// settings gallery is open). Main thread only.
class Widgets final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isGalleryOpen READ isGalleryOpen WRITE setIsGalleryOpen NOTIFY
                   isGalleryOpenChanged)

public:
    explicit Widgets(PlatformServices& platform, QObject* parent = nullptr);
    ~Widgets() override;

    WidgetAccounts& accounts() { return m_accounts; }
    PomodoroTimer& timer() { return m_timer; }
    CalendarFeed& calendar() { return m_calendar; }
    WordCount& wordCount() { return m_wordCount; }
    OnAir& onAir() { return m_onAir; }
    NowPlaying& nowPlaying() { return m_nowPlaying; }
    SystemStats& system() { return m_system; }
    DeviceBatteries& batteries() { return m_batteries; }
    QuickToggles& toggles() { return m_toggles; }
    RemindersFeed& reminders() { return m_reminders; }
    ShortcutsRunner& shortcuts() { return m_shortcuts; }
    Intentions& intentions() { return m_intentions; }
    Decider& decider() { return m_decider; }
    DailyLine& daily() { return m_daily; }
    QuickNotes& notes() { return m_notes; }
    Countdown& countdown() { return m_countdown; }
    PhotoFrame& photo() { return m_photo; }
    FileShelf& shelf() { return m_shelf; }
    DesktopWidgets& desktop() { return m_desktop; }
    ClipboardHistory& clipboard() { return m_clipboard; }
    GitHubFeed& github() { return m_github; }
    ServiceFeed<QList<Vercel::Deploy>>& deploys() { return m_deploys; }
    ServiceFeed<QList<Linear::Issue>>& linear() { return m_linear; }
    ServiceFeed<Sentry::Snapshot>& sentry() { return m_sentry; }
    WeatherFeed& weather() { return m_weather; }
    Ticker& ticker() { return m_ticker; }
    RevenueFeed& revenue() { return m_revenue; }
    AIUsage& aiUsage() { return m_aiUsage; }
    // The feeds' way to other programs.
    ToolRunner& tools() { return m_tools; }

    // The one model object that every card of a kind reads, or null for the kinds without one.
    QObject* model(DockWidget kind) const;
    // Joins a model to the hub: `model(kind)` gives it from then on. The hub's own models join in
    // its constructor, one line each; the model must outlive the hub.
    void addModel(DockWidget kind, QObject& model);
    // Joins a switched feed: `model(kind)` gives it and `sync` switches it with its kind.
    void addFeed(DockWidget kind, SwitchedFeed& feed);
    // Joins the feed that reads `service` with the user's key: saving or removing that key forces
    // one refresh of it. One feed may read several services.
    void addKeyedFeed(WidgetAccounts::Service service, KeyedFeed& feed);

    // The kinds whose feed `sync` switches, in the order it switches them; the clipboard
    // history follows a rule of its own and comes last.
    static const QList<DockWidget>& switchedKinds();
    // The switched feed of a kind, or null while that kind has no model yet: such a kind is
    // simply not switched.
    SwitchedFeed* feed(DockWidget kind) const { return m_feeds.value(kind); }
    // Whether the feed of a kind is on; false for a kind without a feed.
    bool isFeedActive(DockWidget kind) const;

    // Remembers its arguments and switches each feed on exactly while its kind is shown.
    void sync(const Mode& current, const QList<Mode>& all);

    bool isGalleryOpen() const { return m_isGalleryOpen; }
    // A change syncs again with the last arguments, once there are some.
    void setIsGalleryOpen(bool open);

Q_SIGNALS:
    void isGalleryOpenChanged();

private:
    struct Last {
        Mode current;
        QList<Mode> modes;
    };

    void setFeedActive(DockWidget kind, bool active);
    void syncAgain();
    void forceRefresh(WidgetAccounts::Service service);
    void fetchRevenue(WidgetAccounts::Service service, const QString& key, const QDateTime& since,
                      const QTimeZone& zone, QObject* context, RevenueFeed::Done done) const;

    ToolRunner& m_tools;
    WidgetAccounts m_accounts;
    PomodoroTimer m_timer;
    CalendarFeed m_calendar;
    WordCount m_wordCount;
    OnAir m_onAir;
    NowPlaying m_nowPlaying;
    SystemStats m_system;
    DeviceBatteries m_batteries;
    QuickToggles m_toggles;
    RemindersFeed m_reminders;
    ShortcutsRunner m_shortcuts;
    Intentions m_intentions;
    Decider m_decider;
    DailyLine m_daily;
    QuickNotes m_notes;
    Countdown m_countdown;
    PhotoFrame m_photo;
    FileShelf m_shelf;
    DesktopWidgets m_desktop;
    ClipboardHistory m_clipboard;
    // The web clients, made with their services' origins, before the feeds that call them.
    Vercel m_vercelClient;
    Linear m_linearClient;
    Sentry m_sentryClient;
    GitHubFeed m_github;
    ServiceFeed<QList<Vercel::Deploy>> m_deploys;
    ServiceFeed<QList<Linear::Issue>> m_linear;
    ServiceFeed<Sentry::Snapshot> m_sentry;
    WeatherFeed m_weather;
    Ticker m_ticker;
    // The payment services and today's exchange rates, before the revenue feed that asks them.
    ExchangeRates m_exchangeRates;
    Stripe m_stripeClient;
    LemonSqueezy m_lemonSqueezyClient;
    Paddle m_paddleClient;
    Dodo m_dodoClient;
    RevenueFeed m_revenue;
    AIUsage m_aiUsage;
    QHash<DockWidget, QObject*> m_models;
    QHash<DockWidget, SwitchedFeed*> m_feeds;
    QHash<WidgetAccounts::Service, KeyedFeed*> m_keyedFeeds;
    bool m_isGalleryOpen = false;
    std::optional<Last> m_last;
};

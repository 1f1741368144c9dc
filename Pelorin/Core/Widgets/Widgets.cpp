/*
 * Builds the widget models over the platform services, registers them in tables by widget kind and
 * by web service, and decides which feeds run. `sync` collects the kinds on show and switches the
 * registered feeds to match, and it remembers its arguments so that a change of the gallery or of
 * the desktop lists can replay it through `syncAgain`. Saved and removed keys take another path:
 * the accounts' callback looks up the feed that reads the service and forces one refresh. The
 * revenue feed reaches its payment clients and exchange rates only through functions the hub hands
 * it.
 */
#include "Pelorin/Core/Widgets/Widgets.h"

#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/WebOrigins.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

// The members are made in the order the header declares them, whatever the order here, so
// `m_accounts` and the web clients must stay declared before the feeds that take or call them.
// Destruction runs the other way, which means a feed is gone before its client. The lambdas
// capture `this` while the hub is still being built; they may only be called once construction has
// finished.
Widgets::Widgets(PlatformServices& platform, QObject* parent)
    : QObject(parent),
      m_tools(platform.toolRunner),
      m_accounts(platform.keychain),
      m_timer(platform.defaults, platform.clock, platform.systemSounds),
      m_calendar(platform.calendarEvents, platform.clock),
      m_wordCount(platform.focusedText, platform.runningApps),
      m_onAir(platform.soundServer, platform.cameraUse),
      m_nowPlaying(platform.mediaPlayers, platform.coverArt, platform.clock),
      m_system(platform.systemReadings, platform.clock),
      m_batteries(platform.powerDevices, platform.clock),
      m_toggles(platform.keepAwake, platform.colorScheme, platform.soundServer,
                platform.desktopIcons, platform.clock),
      m_reminders(platform.taskLists, platform.clock, platform.systemWake, platform.timeZoneChange),
      m_shortcuts(ShortcutsRunner::standardFolder(), platform.defaults, platform.toolRunner,
                  platform.folderChanges, platform.urlOpener, platform.clock),
      m_intentions(platform.clock),
      m_decider(platform.defaults, platform.clock),
      m_daily(platform.defaults, platform.clock),
      m_notes(platform.clock),
      m_countdown(platform.defaults),
      m_photo(platform.defaults, platform.clock, platform.folderPicker, platform.appDirectory),
      m_shelf(platform.appDirectory, platform.urlOpener),
      m_desktop(platform.defaults),
      m_clipboard(platform.clipboard),
      m_vercelClient(platform.http,
                     platform.webOrigins.origin(QStringLiteral("vercel"), Vercel::defaultOrigin())),
      m_linearClient(platform.http,
                     platform.webOrigins.origin(QStringLiteral("linear"), Linear::defaultOrigin())),
      m_sentryClient(platform.http,
                     platform.webOrigins.origin(QStringLiteral("sentry"), Sentry::defaultOrigin())),
      m_github(m_accounts, platform.clock, platform.http,
               platform.webOrigins.origin(QStringLiteral("github"), GitHubFeed::defaultOrigin())),
      m_deploys(WidgetAccounts::Service::vercel, m_accounts, platform.clock, 120,
                [this](const QString& key, QObject* context, auto done) {
                    m_vercelClient.fetch(key, context, std::move(done));
                }),
      m_linear(WidgetAccounts::Service::linear, m_accounts, platform.clock, 300,
               [this](const QString& key, QObject* context, auto done) {
                   m_linearClient.fetch(key, context, std::move(done));
               }),
      m_sentry(WidgetAccounts::Service::sentry, m_accounts, platform.clock, 300,
               [this](const QString& key, QObject* context, auto done) {
                   m_sentryClient.fetch(key, context, std::move(done));
               }),
      m_weather(platform.defaults, platform.clock, platform.http,
                platform.webOrigins.origin(QStringLiteral("weather"),
                                           WeatherFeed::defaultForecastOrigin()),
                platform.webOrigins.origin(QStringLiteral("weatherPlaces"),
                                           WeatherFeed::defaultGeocodingOrigin()),
                WeatherFeed::fahrenheitFor(QLocale())),
      m_ticker(platform.defaults, platform.clock, platform.http,
               platform.webOrigins.origin(QStringLiteral("ticker"), Ticker::defaultOrigin())),
      m_exchangeRates(platform.http,
                      platform.webOrigins.origin(QStringLiteral("exchangeRates"),
                                                 ExchangeRates::defaultOrigin()),
                      platform.defaults, platform.clock),
      m_stripeClient(platform.http,
                     platform.webOrigins.origin(QStringLiteral("stripe"), Stripe::defaultOrigin())),
      m_lemonSqueezyClient(platform.http,
                           platform.webOrigins.origin(QStringLiteral("lemonSqueezy"),
                                                      LemonSqueezy::defaultOrigin())),
      m_paddleClient(platform.http,
                     platform.webOrigins.origin(QStringLiteral("paddle"), Paddle::defaultLiveOrigin()),
                     platform.webOrigins.origin(QStringLiteral("paddleSandbox"),
                                                Paddle::defaultSandboxOrigin())),
      m_dodoClient(platform.http,
                   platform.webOrigins.origin(QStringLiteral("dodo"), Dodo::defaultLiveOrigin()),
                   platform.webOrigins.origin(QStringLiteral("dodoTest"), Dodo::defaultTestOrigin())),
      m_revenue(m_accounts, platform.clock,
                [this](WidgetAccounts::Service service, const QString& key, const QDateTime& since,
                       const QTimeZone& zone, QObject* context, RevenueFeed::Done done) {
                    fetchRevenue(service, key, since, zone, context, std::move(done));
                }),
      m_aiUsage(platform.clock, platform.folderChanges)
{
    // Each model the cards read, and each feed the hub switches. A kind of `switchedKinds` whose
    // model has not come yet is not switched at all.
    addModel(DockWidget::timer, m_timer);
    // `addModel` makes a model findable by its kind and no more. The kinds joined this way aren't
    // in `switchedKinds()`, so `sync` doesn't turn them on or off.
    addModel(DockWidget::intention, m_intentions);
    addModel(DockWidget::decide, m_decider);
    addModel(DockWidget::daily, m_daily);
    addModel(DockWidget::note, m_notes);
    addModel(DockWidget::countdown, m_countdown);
    addModel(DockWidget::shelf, m_shelf);
    // `addFeed` also enters the feed in the table that `sync` switches from. The kind must be
    // listed in `switchedKinds()` as well, so a new feed needs a line in both places.
    addFeed(DockWidget::calendar, m_calendar);
    addFeed(DockWidget::wordCount, m_wordCount);
    addFeed(DockWidget::onAir, m_onAir);
    addModel(DockWidget::nowPlaying, m_nowPlaying);
    addFeed(DockWidget::system, m_system);
    addFeed(DockWidget::batteries, m_batteries);
    addFeed(DockWidget::toggles, m_toggles);
    addFeed(DockWidget::reminders, m_reminders);
    addFeed(DockWidget::shortcuts, m_shortcuts);
    addFeed(DockWidget::github, m_github);
    addFeed(DockWidget::deploys, m_deploys);
    addFeed(DockWidget::linear, m_linear);
    addFeed(DockWidget::sentry, m_sentry);
    addFeed(DockWidget::weather, m_weather);
    // The sky card reads the weather's place.
    addModel(DockWidget::sky, m_weather);
    // The weather model now answers for two kinds but is switched by one: `feed(DockWidget::sky)`
    // stays null, and `sync` deals with a lone sky card separately.
    addFeed(DockWidget::ticker, m_ticker);
    addFeed(DockWidget::revenue, m_revenue);
    addFeed(DockWidget::photo, m_photo);
    addFeed(DockWidget::clipboard, m_clipboard);
    addFeed(DockWidget::aiUsage, m_aiUsage);
    // Keyed feeds are found by service rather than by kind, because a changed key names only its
    // service. The deploys feed, for one, is found under `vercel`.
    addKeyedFeed(WidgetAccounts::Service::github, m_github);
    addKeyedFeed(WidgetAccounts::Service::vercel, m_deploys);
    addKeyedFeed(WidgetAccounts::Service::linear, m_linear);
    addKeyedFeed(WidgetAccounts::Service::sentry, m_sentry);
    // One feed is entered under several services here, so a changed key of any of them refreshes
    // the same revenue feed.
    for (const WidgetAccounts::Service service : RevenueFeed::paymentServices())
        addKeyedFeed(service, m_revenue);

    // Rates travel in two steps: the feed asks through this hook, and the answer comes back
    // through the connection below whenever the rates change. `m_revenue` is the connection's
    // context and is declared after `m_exchangeRates`, so it is destroyed first and the connection
    // ends with it.
    m_revenue.loadRates = [this] { m_exchangeRates.load(); };
    connect(&m_exchangeRates, &ExchangeRates::ratesChanged, &m_revenue,
            [this] { m_revenue.setRates(m_exchangeRates.rates()); });

    // Desktop changes replay the last sync, since the desktop lists count as shown widgets;
    // account changes leave the switches alone and only refresh.
    const QPointer<Widgets> self(this);
    m_desktop.onChange = [self] {
        if (self)
            self->syncAgain();
    };
    m_accounts.onChange = [self](WidgetAccounts::Service service) {
        if (self)
            self->forceRefresh(service);
    };
}

Widgets::~Widgets()
{
    // The callbacks are cleared before any member is destroyed. The `QPointer` in them isn't
    // enough at this point: it turns null only in the `QObject` destructor, after the members, and
    // until then a late change would reach `m_last` or the feed tables when they are already gone.
    m_desktop.onChange = nullptr;
    m_accounts.onChange = nullptr;
}

QObject* Widgets::model(DockWidget kind) const
{
    return m_models.value(kind);
}

void Widgets::addModel(DockWidget kind, QObject& model)
{
    // The table doesn't own the model. Joining a second model under the same kind replaces the
    // first.
    m_models.insert(kind, &model);
}

void Widgets::addFeed(DockWidget kind, SwitchedFeed& feed)
{
    // `sync` walks `switchedKinds()` and not `m_feeds`, so a feed under an unlisted kind would
    // never be switched on. The check is compiled out of builds without Qt's assertions.
    Q_ASSERT(switchedKinds().contains(kind));
    addModel(kind, feed);
    m_feeds.insert(kind, &feed);
}

void Widgets::addKeyedFeed(WidgetAccounts::Service service, KeyedFeed& feed)
{
    m_keyedFeeds.insert(service, &feed);
}

const QList<DockWidget>& Widgets::switchedKinds()
{
    // The clipboard has to be listed for `addFeed` to accept it, although the loop in `sync`
    // passes over it.
    static const QList<DockWidget> kinds{
        DockWidget::calendar,  DockWidget::wordCount, DockWidget::system,  DockWidget::github,
        DockWidget::revenue,   DockWidget::weather,   DockWidget::toggles, DockWidget::shortcuts,
        DockWidget::reminders, DockWidget::batteries, DockWidget::onAir,   DockWidget::aiUsage,
        DockWidget::deploys,   DockWidget::linear,    DockWidget::sentry,  DockWidget::photo,
        DockWidget::ticker,    DockWidget::clipboard};
    return kinds;
}

bool Widgets::isFeedActive(DockWidget kind) const
{
    const SwitchedFeed* found = feed(kind);
    return found && found->isActive();
}

void Widgets::setFeedActive(DockWidget kind, bool active)
{
    // A listed kind without a feed is passed over silently, so `sync` needn't know which feeds
    // have joined.
    if (SwitchedFeed* found = feed(kind))
        found->setIsActive(active);
}

void Widgets::sync(const Mode& current, const QList<Mode>& all)
{
    // Stored before anything is switched, so a later `syncAgain` works from these modes. The
    // assignment overwrites `m_last`, so `current` and `all` must not refer into it.
    m_last = Last{current, all};

    QSet<DockWidget> wanted;
    // With the gallery open the mode's own lists don't matter: every kind counts as shown, and
    // closing the gallery narrows the set again through `syncAgain`.
    if (m_isGalleryOpen) {
        const QList<DockWidget>& kinds = DockWidget::allCases();
        wanted = QSet<DockWidget>(kinds.begin(), kinds.end());
    } else {
        for (const WidgetItem& item : current.widgets)
            wanted.insert(item.kind);
        // Desktop widgets are looked up by mode id; a mode without any gives an empty list. A kind
        // in both lists is wanted once, as this is a set.
        for (const WidgetItem& item : m_desktop.items().value(current.id))
            wanted.insert(item.kind);
    }

    // Each kind is set either way, so this also turns off the feeds of the mode just left. It must
    // come before the sky check below, which asks whether the weather feed is on.
    for (const DockWidget kind : switchedKinds()) {
        // `wanted` knows only the current mode. Switching the clipboard by it could turn the
        // history off here and on again below when only another mode shows it.
        if (kind != DockWidget::clipboard)
            setFeedActive(kind, wanted.contains(kind));
    }

    // The sky card needs a place, which only the weather feed finds: without a weather card to
    // switch that feed on, a sky card asks for one load of its own until a place is known.
    if (wanted.contains(DockWidget::sky) && !m_weather.place() && !m_weather.isActive())
        m_weather.refresh(true);

    // The clipboard history keeps what was copied in any mode that shows it, current or not.
    const auto anyModeHolds = [&](DockWidget kind) {
        // Tests one list of widgets; it is used for a mode's dock list and its desktop list alike.
        const auto holds = [kind](const QList<WidgetItem>& items) {
            return std::any_of(items.cbegin(), items.cend(),
                               [kind](const WidgetItem& item) { return item.kind == kind; });
        };
        // Say mode A is current and has no clipboard card, while mode B has one on its desktop:
        // `holds` is true for B, so the history keeps running in A.
        return m_isGalleryOpen || std::any_of(all.cbegin(), all.cend(), [&](const Mode& mode) {
                   return holds(mode.widgets) || holds(m_desktop.items().value(mode.id));
               });
    };
    setFeedActive(DockWidget::clipboard, anyModeHolds(DockWidget::clipboard));
    // Apps started in a mode without a word-count card can be read in one with it.
    m_wordCount.setStandingBy(wanted.contains(DockWidget::wordCount)
                              || anyModeHolds(DockWidget::wordCount));
}

void Widgets::setIsGalleryOpen(bool open)
{
    // Setting the same value again emits nothing and switches nothing.
    if (open == m_isGalleryOpen)
        return;
    // The flag changes first because both the signal's listeners and `sync` read it.
    m_isGalleryOpen = open;
    Q_EMIT isGalleryOpenChanged();
    syncAgain();
}

void Widgets::syncAgain()
{
    // Before the first `sync` there are no modes to replay. A gallery opened that early still
    // counts, as the first `sync` reads the flag.
    if (!m_last)
        return;
    // By value: the sync replaces what it is given.
    const Last last = *m_last;
    sync(last.current, last.modes);
}

void Widgets::fetchRevenue(WidgetAccounts::Service service, const QString& key,
                           const QDateTime& since, const QTimeZone& zone, QObject* context,
                           RevenueFeed::Done done) const
{
    // The clients take the same arguments, and exactly one branch runs, so `done` is moved once.
    switch (service) {
    case WidgetAccounts::Service::stripe:
        m_stripeClient.fetch(key, since, zone, context, std::move(done));
        return;
    case WidgetAccounts::Service::lemonSqueezy:
        m_lemonSqueezyClient.fetch(key, since, zone, context, std::move(done));
        return;
    case WidgetAccounts::Service::paddle:
        m_paddleClient.fetch(key, since, zone, context, std::move(done));
        return;
    case WidgetAccounts::Service::dodo:
        m_dodoClient.fetch(key, since, zone, context, std::move(done));
        return;
    default:
        // Leaves the switch instead of returning, so that the caller gets an answer for any other
        // service too.
        break;
    }
    // Only the payment services are ever asked.
    done(FeedOutcome<RevenueFeed::Result>::unreachable());
}

// Runs after the keychain took a save or a removal. A service that no feed has joined for is
// ignored.
void Widgets::forceRefresh(WidgetAccounts::Service service)
{
    // A saved or removed key reaches its feed at once, shown or not; the switch stays as it is.
    if (KeyedFeed* found = m_keyedFeeds.value(service))
        found->refresh(true);
}

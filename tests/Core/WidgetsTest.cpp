#include "Pelorin/Core/Widgets/Widgets.h"
#include "Support/CountingFeed.h"
#include "Support/FakePlatform.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

namespace {

using Kinds = QList<DockWidget>;

QList<WidgetItem> items(const Kinds& kinds)
{
    QList<WidgetItem> list;
    for (const DockWidget kind : kinds)
        list.append({kind, WidgetSize::small});
    return list;
}

Mode mode(const QString& id, const Kinds& widgets)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.widgets = items(widgets);
    return mode;
}

// The switched feeds that are on, in switching order.
Kinds activeFeeds(const Widgets& widgets)
{
    Kinds on;
    for (const DockWidget kind : Widgets::switchedKinds()) {
        if (widgets.isFeedActive(kind))
            on.append(kind);
    }
    return on;
}

Kinds everyFeed()
{
    return Widgets::switchedKinds();
}

// A hub in which every switched kind has a feed: its own model where it has one, a counting
// stand-in for the kinds whose model has not come yet, so each goes through the real switch.
struct Hub {
    Hub()
    {
        for (const DockWidget kind : Widgets::switchedKinds()) {
            if (!widgets.feed(kind))
                widgets.addFeed(kind, standIns[kind.value()]);
        }
    }
    int starts() const
    {
        int count = 0;
        for (const auto& [kind, feed] : standIns)
            count += feed.starts;
        return count;
    }

    FakePlatform platform;
    // Before the hub, so that they outlive it.
    std::map<DockWidget::Case, CountingFeed> standIns;
    Widgets widgets{platform.services};
};

} // namespace

Q_DECLARE_METATYPE(Kinds)

class WidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchesTheFeedsOfTheShownKinds_data()
    {
        QTest::addColumn<Kinds>("dock");
        QTest::addColumn<Kinds>("desktop");
        QTest::addColumn<Kinds>("otherDock");
        QTest::addColumn<Kinds>("otherDesktop");
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<Kinds>("expected");
        using W = DockWidget;
        QTest::newRow("nothing shown")
            << Kinds{} << Kinds{} << Kinds{} << Kinds{} << false << Kinds{};
        QTest::newRow("dock widgets, models without a switch ignored")
            << Kinds{W::calendar, W::weather, W::timer, W::clock, W::note} << Kinds{} << Kinds{}
            << Kinds{} << false << Kinds{W::calendar, W::weather};
        QTest::newRow("the current desktop list counts")
            << Kinds{W::onAir} << Kinds{W::github, W::photo} << Kinds{} << Kinds{} << false
            << Kinds{W::github, W::onAir, W::photo};
        QTest::newRow("another mode's widgets do not")
            << Kinds{} << Kinds{} << Kinds{W::github, W::system} << Kinds{W::ticker} << false
            << Kinds{};
        QTest::newRow("clipboard in another mode's dock")
            << Kinds{} << Kinds{} << Kinds{W::clipboard} << Kinds{} << false << Kinds{W::clipboard};
        QTest::newRow("clipboard on another mode's desktop")
            << Kinds{W::sky} << Kinds{} << Kinds{} << Kinds{W::clipboard} << false
            << Kinds{W::clipboard};
        QTest::newRow("clipboard in the current mode")
            << Kinds{W::clipboard, W::wordCount} << Kinds{} << Kinds{} << Kinds{} << false
            << Kinds{W::wordCount, W::clipboard};
        QTest::newRow("gallery open: everything")
            << Kinds{W::calendar} << Kinds{} << Kinds{} << Kinds{} << true << everyFeed();
        QTest::newRow("every switched kind")
            << everyFeed() << Kinds{} << Kinds{} << Kinds{} << false << everyFeed();
    }

    void switchesTheFeedsOfTheShownKinds()
    {
        QFETCH(Kinds, dock);
        QFETCH(Kinds, desktop);
        QFETCH(Kinds, otherDock);
        QFETCH(Kinds, otherDesktop);
        QFETCH(bool, gallery);
        QFETCH(Kinds, expected);
        Hub hub;
        Widgets& widgets = hub.widgets;
        const Mode current = mode(QStringLiteral("a"), dock);
        const Mode other = mode(QStringLiteral("b"), otherDock);
        QHash<QString, QList<WidgetItem>> lists{{current.id, items(desktop)},
                                                {other.id, items(otherDesktop)}};
        widgets.desktop().setItems(lists);
        widgets.setIsGalleryOpen(gallery);
        widgets.sync(current, {current, other});
        QCOMPARE(activeFeeds(widgets), expected);

        // The same again changes nothing: no feed hears of it, none starts again.
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (const DockWidget kind : Widgets::switchedKinds())
            spies.append(std::make_shared<QSignalSpy>(widgets.feed(kind),
                                                      &SwitchedFeed::isActiveChanged));
        const int starts = hub.starts();
        widgets.sync(current, {current, other});
        for (const auto& spy : spies)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(hub.starts(), starts);
        QCOMPARE(activeFeeds(widgets), expected);
    }

    // The accessibility side stands by for the word count while any mode shows its card, so that
    // a mode switch leaves the desktop's accessibility switch alone.
    void standsByWhileAnyModeShowsTheWordCount_data()
    {
        QTest::addColumn<Kinds>("dock");
        QTest::addColumn<Kinds>("otherDock");
        QTest::addColumn<Kinds>("otherDesktop");
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<bool>("standingBy");
        using W = DockWidget;
        QTest::newRow("no card anywhere")
            << Kinds{W::calendar} << Kinds{W::clipboard} << Kinds{} << false << false;
        QTest::newRow("in the current dock")
            << Kinds{W::wordCount} << Kinds{} << Kinds{} << false << true;
        QTest::newRow("in another mode's dock")
            << Kinds{} << Kinds{W::wordCount} << Kinds{} << false << true;
        QTest::newRow("on another mode's desktop")
            << Kinds{} << Kinds{} << Kinds{W::wordCount} << false << true;
        QTest::newRow("gallery open") << Kinds{} << Kinds{} << Kinds{} << true << true;
    }
    void standsByWhileAnyModeShowsTheWordCount()
    {
        QFETCH(Kinds, dock);
        QFETCH(Kinds, otherDock);
        QFETCH(Kinds, otherDesktop);
        QFETCH(bool, gallery);
        QFETCH(bool, standingBy);
        Hub hub;
        const Mode current = mode(QStringLiteral("a"), dock);
        const Mode other = mode(QStringLiteral("b"), otherDock);
        hub.widgets.desktop().setItems({{other.id, items(otherDesktop)}});
        hub.widgets.setIsGalleryOpen(gallery);
        hub.widgets.sync(current, {current, other});
        QCOMPARE(hub.platform.focusedText.standingBy, standingBy);

        // Switching to the other mode and back leaves it as it is.
        hub.widgets.sync(other, {current, other});
        QCOMPARE(hub.platform.focusedText.standingBy, standingBy);
        hub.widgets.sync(current, {current, other});
        QCOMPARE(hub.platform.focusedText.standingBy, standingBy);

        // Gone from every mode: no longer.
        if (!gallery) {
            hub.widgets.desktop().setItems({});
            hub.widgets.sync(mode(current.id, {}), {mode(current.id, {}), mode(other.id, {})});
            QVERIFY(!hub.platform.focusedText.standingBy);
        }
    }

    void galleryResyncsWithTheLastArguments()
    {
        Hub hub;
        Widgets& widgets = hub.widgets;
        // Before the first sync the gallery switches nothing.
        widgets.setIsGalleryOpen(true);
        QCOMPARE(activeFeeds(widgets), Kinds{});
        widgets.setIsGalleryOpen(false);

        const Mode current = mode(QStringLiteral("a"), {DockWidget::calendar});
        widgets.sync(current, {current});
        widgets.setIsGalleryOpen(true);
        QCOMPARE(activeFeeds(widgets), everyFeed());
        QVERIFY(widgets.wordCount().isActive());
        widgets.setIsGalleryOpen(false);
        QCOMPARE(activeFeeds(widgets), Kinds{DockWidget::calendar});
        // Each stand-in started once with the gallery and stopped once after it.
        for (const auto& [kind, feed] : hub.standIns) {
            QCOMPARE(feed.starts, 1);
            QCOMPARE(feed.stops, 1);
        }
    }

    void desktopChangesResync()
    {
        Hub hub;
        Widgets& widgets = hub.widgets;
        const QString id = QStringLiteral("a");
        // Before the first sync a desktop change does nothing.
        widgets.desktop().add({DockWidget::onAir, WidgetSize::small}, id);
        QVERIFY(!widgets.onAir().isActive());

        const Mode current = mode(id, {});
        widgets.sync(current, {current});
        QVERIFY(widgets.onAir().isActive());
        widgets.desktop().add({DockWidget::calendar, WidgetSize::large}, id);
        QVERIFY(widgets.calendar().isActive());
        widgets.desktop().remove(DockWidget::onAir, id);
        QVERIFY(!widgets.onAir().isActive());
        // A list kept under the id of a mode that is gone counts for nothing.
        widgets.desktop().add({DockWidget::clipboard, WidgetSize::small}, QStringLiteral("gone"));
        QVERIFY(!widgets.isFeedActive(DockWidget::clipboard));
    }

    void modelsOfTheKinds()
    {
        FakePlatform platform;
        Widgets widgets(platform.services);
        QCOMPARE(widgets.model(DockWidget::calendar), &widgets.calendar());
        QCOMPARE(widgets.model(DockWidget::timer), &widgets.timer());
        QCOMPARE(widgets.model(DockWidget::nowPlaying), &widgets.nowPlaying());
        QCOMPARE(widgets.model(DockWidget::onAir), &widgets.onAir());
        QCOMPARE(widgets.model(DockWidget::note), &widgets.notes());
        QCOMPARE(widgets.model(DockWidget::countdown), &widgets.countdown());
        QCOMPARE(widgets.model(DockWidget::clock), nullptr);
        // The hub's own feeds are switched as themselves; a kind without a model is not switched.
        QCOMPARE(widgets.feed(DockWidget::calendar), &widgets.calendar());
        QCOMPARE(widgets.feed(DockWidget::wordCount), &widgets.wordCount());
        QCOMPARE(widgets.feed(DockWidget::onAir), &widgets.onAir());
        QCOMPARE(widgets.model(DockWidget::onAir), &widgets.onAir());
        QCOMPARE(widgets.feed(DockWidget::timer), nullptr);
        // The sky card reads the weather feed's place; only the weather kind switches it.
        QCOMPARE(widgets.feed(DockWidget::weather), &widgets.weather());
        QCOMPARE(widgets.model(DockWidget::sky), &widgets.weather());
        QCOMPARE(widgets.feed(DockWidget::sky), nullptr);
        QCOMPARE(widgets.feed(DockWidget::ticker), &widgets.ticker());
        QCOMPARE(widgets.feed(DockWidget::photo), &widgets.photo());
        QCOMPARE(widgets.feed(DockWidget::clipboard), &widgets.clipboard());
    }

    // A sky card alone has the weather feed look for a place: one forced load per sync while
    // there is none and the feed is off; with a place, or with a weather card, nothing extra.
    void skyWithoutWeatherLoadsAPlace_data()
    {
        QTest::addColumn<Kinds>("dock");
        QTest::addColumn<int>("firstSync");
        QTest::addColumn<int>("secondSync");
        QTest::newRow("sky alone") << Kinds{DockWidget::sky} << 1 << 1;
        QTest::newRow("sky with weather") << Kinds{DockWidget::sky, DockWidget::weather} << 1 << 0;
        QTest::newRow("weather alone") << Kinds{DockWidget::weather} << 1 << 0;
        QTest::newRow("neither") << Kinds{DockWidget::clock} << 0 << 0;
    }

    void skyWithoutWeatherLoadsAPlace()
    {
        QFETCH(Kinds, dock);
        QFETCH(int, firstSync);
        QFETCH(int, secondSync);
        FakePlatform platform;
        Widgets widgets(platform.services);
        const Mode current = mode(QStringLiteral("a"), dock);
        widgets.sync(current, {current});
        QCOMPARE(platform.http.sent.size(), firstSync);
        QCOMPARE(widgets.weather().isActive(), dock.contains(DockWidget::weather));
        widgets.sync(current, {current});
        QCOMPARE(platform.http.sent.size(), firstSync + secondSync);
    }

    void skyStopsAskingOnceAPlaceIsKnown()
    {
        FakePlatform platform;
        Widgets widgets(platform.services);
        const Mode current = mode(QStringLiteral("a"), {DockWidget::sky});
        widgets.sync(current, {current});
        QCOMPARE(platform.http.sent.size(), 1);
        QCOMPARE(platform.http.sent.first().url.path(), QStringLiteral("/v1/search"));
        platform.http.answer(
            200, R"({"results":[{"name":"Lisbon","latitude":38.72,"longitude":-9.13}]})");
        QTRY_VERIFY(widgets.weather().place());
        QCOMPARE(widgets.weather().place()->name, QStringLiteral("Lisbon"));
        // The load goes on to the forecast; further syncs leave the feed alone.
        QCOMPARE(platform.http.sent.size(), 2);
        widgets.sync(current, {current});
        QCOMPARE(platform.http.sent.size(), 2);
        QVERIFY(!widgets.weather().isActive());
    }

    // A saved or removed key refreshes the feed that reads it once, forced, and leaves its switch
    // alone; a service whose feed has not joined does nothing.
    void savedOrRemovedKeysRefreshTheirFeed()
    {
        using Service = WidgetAccounts::Service;
        FakePlatform platform;
        CountingFeed pulls;
        CountingFeed takings;
        Widgets widgets(platform.services);
        widgets.addKeyedFeed(Service::github, pulls);
        for (const Service service : {Service::stripe, Service::paddle})
            widgets.addKeyedFeed(service, takings);
        platform.keychain.answerAll();

        widgets.accounts().save(QStringLiteral("key-1"), Service::paddle);
        QVERIFY(takings.refreshes.isEmpty()); // not before the keychain took it
        platform.keychain.answerAll();
        QCOMPARE(takings.refreshes, QList<bool>{true});
        QVERIFY(pulls.refreshes.isEmpty());
        QVERIFY(!takings.isActive());
        QCOMPARE(takings.starts, 0);

        widgets.accounts().save(QStringLiteral("key-2"), Service::github);
        widgets.accounts().remove(Service::stripe);
        widgets.accounts().remove(Service::linear);
        platform.keychain.answerAll();
        QCOMPARE(pulls.refreshes, QList<bool>{true});
        QCOMPARE(takings.refreshes, (QList<bool>{true, true}));

        // A key the keychain did not take changes nothing, so nothing is refreshed.
        platform.keychain.writable = false;
        widgets.accounts().save(QStringLiteral("key-3"), Service::github);
        platform.keychain.answerAll();
        QCOMPARE(pulls.refreshes, QList<bool>{true});
    }

    // The revenue feed is the revenue kind's model and feed, and a saved payment key fetches the
    // day's takings at once, shown or not, from that service only.
    void revenueFeedJoinsTheHub()
    {
        using Service = WidgetAccounts::Service;
        FakePlatform platform;
        Widgets widgets(platform.services);
        platform.keychain.answerAll();
        QCOMPARE(widgets.model(DockWidget::revenue), &widgets.revenue());
        QCOMPARE(widgets.feed(DockWidget::revenue), &widgets.revenue());

        widgets.accounts().save(QStringLiteral("sk_test_1"), Service::stripe);
        platform.keychain.answerAll();
        QVERIFY(!widgets.isFeedActive(DockWidget::revenue));
        QVERIFY(widgets.revenue().isLoading());
        QStringList hosts;
        for (const HttpClient::Request& request : platform.http.sent)
            hosts.append(request.url.host() + request.url.path());
        QCOMPARE(hosts, (QStringList{QStringLiteral("open.er-api.com/v6/latest/USD"),
                                     QStringLiteral("api.stripe.com/v1/balance_transactions")}));

        widgets.sync(mode(QStringLiteral("a"), {DockWidget::revenue}), {});
        QVERIFY(widgets.isFeedActive(DockWidget::revenue));
        widgets.sync(mode(QStringLiteral("a"), {DockWidget::github}), {});
        QVERIFY(!widgets.isFeedActive(DockWidget::revenue));
    }
};

QTEST_GUILESS_MAIN(WidgetsTest)
#include "WidgetsTest.moc"

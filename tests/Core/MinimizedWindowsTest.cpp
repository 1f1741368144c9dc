/*
 * Checks the list of minimized windows against fake apps, windows and a clock that moves when told
 * to. While it is switched on, the list is built by scanning the windows of the ordinary running
 * apps. A scan is set off by switching on, by window notices, by an app starting or quitting, and
 * by a timer that the tests step with advance(5). Tiles already shown keep their order and new
 * ones go to the end, so several checks depend on the order in which windows were minimized.
 */
#include "Pelorin/Core/MinimizedWindows.h"

#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Item = MinimizedWindows::Item;
using Policy = RunningApps::ActivationPolicy;

namespace {

// Marked as the current process in the rig, which is how its own windows are told from those of
// other apps.
constexpr qint32 selfPid = 500;

// minimized comes last because it is constructed with the three fakes above it. The apps and
// windows are filled in afterwards, which works because it starts switched off and reads them when
// switched on.
struct Rig {
    FakeRunningApps apps;
    FakeAppWindows windows;
    SteppedClock clock;
    MinimizedWindows minimized{apps, windows, clock};

    Rig()
    {
        apps.setCurrentProcess(selfPid);
        apps.setApps({makeRunningApp(10, "editor", "Editor"), makeRunningApp(20, "web", "Web"),
                      makeRunningApp(30, "nameless"),
                      makeRunningApp(selfPid, "app.pelorin.Pelorin", "Pelorin"),
                      makeRunningApp(40, "tray", "Tray", {}, Policy::accessory),
                      makeRunningApp(50, QString(), "xclock")});
        windows.setWindows(10, {makeWindow(0xA, "A"), makeWindow(0xB, "B"), makeWindow(0xC, "C")});
        // D has an empty title and E has none. With app 20 named "Web" and app 30 having no name,
        // they cover both steps of the title fallback.
        windows.setWindows(20, {makeWindow(0xD, QString())});
        windows.setWindows(30, {makeWindow(0xE, std::nullopt)});
        // The windows of these last three apps are minimized from the start, so they would turn up
        // in any list that wrongly took in Pelorin itself, an accessory app or an app without a
        // bundle ID.
        windows.setWindows(selfPid, {makeWindow(0xF0, "Settings", true)});
        windows.setWindows(40, {makeWindow(0xF1, "Tray", true)});
        windows.setWindows(50, {makeWindow(0xF2, "Clock", true)});
    }

    QStringList titles() const
    {
        QStringList result;
        for (const Item& item : minimized.items())
            result.append(item.title);
        return result;
    }
};

} // namespace

class MinimizedWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchedOffListsNothing()
    {
        Rig rig;
        rig.windows.setMinimized(0xA, true);
        rig.clock.advance(5);
        QVERIFY(rig.minimized.items().isEmpty());
        // Off means no work at all, not just an empty list: no window is read and no app is
        // observed.
        QCOMPARE(rig.windows.windowReads(), 0);
        QCOMPARE(rig.windows.observerCount(10), 0);
        // Nothing wakes up to rescan while switched off.
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }

    void switchingScansAtOnce()
    {
        Rig rig;
        rig.windows.setMinimized(0xB, true);
        QSignalSpy enabledSpy(&rig.minimized, &MinimizedWindows::isEnabledChanged);
        rig.minimized.setIsEnabled(true);
        QCOMPARE(rig.titles(), QStringList{"B"});
        QCOMPARE(enabledSpy.count(), 1);
        QCOMPARE(rig.windows.observerCount(10), 1);
        // Pelorin's own and accessory apps are not watched.
        QCOMPARE(rig.windows.observerCount(selfPid), 0);
        QCOMPARE(rig.windows.observerCount(40), 0);

        // The same value again does nothing.
        const int reads = rig.windows.windowReads();
        rig.minimized.setIsEnabled(true);
        QCOMPARE(rig.windows.windowReads(), reads);
        QCOMPARE(enabledSpy.count(), 1);

        QCOMPARE(rig.clock.scheduledCount(), 1); // the rescan

        rig.minimized.setIsEnabled(false);
        QVERIFY(rig.minimized.items().isEmpty());
        QCOMPARE(rig.windows.observerCount(10), 0);
        QCOMPARE(rig.windows.observerCount(20), 0);
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }

    void tilesKeepTheirPlaces()
    {
        Rig rig;
        rig.minimized.setIsEnabled(true);
        QSignalSpy itemsSpy(&rig.minimized, &MinimizedWindows::itemsChanged);
        // Each minimize or restore notice rescans.
        rig.windows.setMinimized(0xA, true);
        rig.windows.setMinimized(0xB, true);
        QCOMPARE(rig.titles(), (QStringList{"A", "B"}));
        rig.windows.setMinimized(0xC, true);
        rig.windows.setMinimized(0xA, false);
        QCOMPARE(rig.titles(), (QStringList{"B", "C"}));
        // One signal for each of the four changes: A, B and C added, A removed.
        QCOMPARE(itemsSpy.count(), 4);

        // A title change keeps the place and is told; an unchanged scan tells nothing.
        rig.windows.retitle(0xC, QStringLiteral("C renamed"));
        // The timed scan picks up the new title and sends the fifth signal; the next one finds the
        // same list and stays silent.
        rig.clock.advance(5);
        QCOMPARE(rig.titles(), (QStringList{"B", "C renamed"}));
        QCOMPARE(itemsSpy.count(), 5);
        rig.clock.advance(5);
        QCOMPARE(itemsSpy.count(), 5);

        const Item item = rig.minimized.items().first();
        QCOMPARE(item.id, 0xB);
        QCOMPARE(item.pid, 10);
        QCOMPARE(item.bundleID, QStringLiteral("editor"));
        QCOMPARE(item.element, AppWindows::WindowRef(0xB));
    }

    void titlesFallBackToTheApp()
    {
        Rig rig;
        rig.windows.setMinimized(0xD, true);
        rig.windows.setMinimized(0xE, true);
        rig.minimized.setIsEnabled(true);
        // An empty title and an absent one are treated alike. "Web" is the app's name; "nameless"
        // is a bundle ID, used because that app has no name.
        QCOMPARE(rig.titles(), (QStringList{"Web", "nameless"}));
    }

    void withoutTrustNothingIsWatched()
    {
        Rig rig;
        rig.windows.setMinimized(0xA, true);
        rig.minimized.setIsEnabled(true);
        QCOMPARE(rig.titles(), QStringList{"A"});
        // Trust is withdrawn while the app is already being observed, so the next scan has to undo
        // the watching as well as empty the list.
        rig.windows.setTrusted(false);
        rig.clock.advance(5);
        QVERIFY(rig.minimized.items().isEmpty());
        QCOMPARE(rig.windows.observerCount(10), 0);
    }

    void quittingDropsWindowsAndObserver()
    {
        Rig rig;
        rig.windows.setMinimized(0xA, true);
        rig.windows.setMinimized(0xD, true);
        rig.minimized.setIsEnabled(true);
        QCOMPARE(rig.titles(), (QStringList{"A", "Web"}));
        // The clock isn't moved here: the quit itself must take the tile and the observer away.
        rig.apps.end(10);
        QCOMPARE(rig.titles(), QStringList{"Web"});
        QCOMPARE(rig.windows.observerCount(10), 0);
        // A launch scans too.
        rig.apps.launch(makeRunningApp(60, "late", "Late"));
        QCOMPARE(rig.windows.observerCount(60), 1);
    }

    void unobservableAppsAreTriedAgain()
    {
        Rig rig;
        rig.windows.setUnobservable(20);
        rig.minimized.setIsEnabled(true);
        QCOMPARE(rig.windows.observerCount(20), 0);
        rig.windows.setMinimized(0xD, true); // unheard
        QVERIFY(rig.minimized.items().isEmpty());
        // With no observer on app 20 the notice was lost, and the timed scan is what finds the
        // window.
        rig.clock.advance(5);
        QCOMPARE(rig.titles(), QStringList{"Web"});
    }

    void restoreDropsTheTileAtOnce()
    {
        Rig rig;
        rig.windows.setMinimized(0xA, true);
        rig.windows.setMinimized(0xB, true);
        rig.minimized.setIsEnabled(true);
        const Item item = rig.minimized.items().first();
        rig.minimized.restore(item);
        // The fake notes the request but leaves A minimized, which is what lets the last step see
        // it return.
        QCOMPARE(rig.windows.restored(), QList<AppWindows::WindowRef>{0xA});
        QCOMPARE(rig.apps.requests(), (QList<FakeRunningApps::Request>{{"activate", 10}}));
        QCOMPARE(rig.titles(), QStringList{"B"});
        // The window did not come back: it is listed again at the next scan.
        rig.clock.advance(5);
        // A was first before and now stands behind B: once dropped, it has lost its place and is
        // added like a new window.
        QCOMPARE(rig.titles(), (QStringList{"B", "A"}));
    }
};

QTEST_GUILESS_MAIN(MinimizedWindowsTest)
#include "MinimizedWindowsTest.moc"

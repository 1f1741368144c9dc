/*
 * Checks how WindowTitles follows the app in front and the title of its focused window, and
 * publishes a Front through onChange when either differs from the last one. Activations come from
 * the fake running apps, focus and title events from the fake windows, and the trust needed to
 * read titles is checked again by the stepped clock. Rig sets up a small desktop in its
 * constructor and creates the object only in start(), so a test can alter the fakes in between.
 * The tests then compare the full list of published fronts, which also shows what was not
 * published.
 */
#include "Pelorin/Core/WindowTitles.h"

#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Front = WindowTitles::Front;

namespace {

// Given to the fake as the current process and used as pelorin's pid; that is how the object can
// tell its own windows.
constexpr qint32 selfPid = 500;

const RunningApps::App editor = makeRunningApp(10, "org.gnome.TextEditor", "Text Editor");
const RunningApps::App browser = makeRunningApp(20, "firefox-esr", "Firefox ESR");
// Same id, name and window title as browser; only the pid differs.
const RunningApps::App browser2 = makeRunningApp(21, "firefox-esr", "Firefox ESR");
// Has an id but no name, so the id serves as the name. The reverse case, anonymous, has a name but
// no id and is not tracked.
const RunningApps::App nameless = makeRunningApp(30, "xterm", QString());
const RunningApps::App pelorin = makeRunningApp(selfPid, "app.pelorin.Pelorin", "Pelorin");
const RunningApps::App anonymous = makeRunningApp(40, QString(), "xclock");

struct Rig {
    FakeRunningApps apps;
    FakeAppWindows windows;
    SteppedClock clock;
    // Comes after the three fakes so that it is destroyed before them.
    std::unique_ptr<WindowTitles> titles;
    QList<Front> changes;

    Rig()
    {
        apps.setCurrentProcess(selfPid);
        apps.setApps({editor, browser, browser2, nameless, pelorin, anonymous});
        // The spaces and the line break are there to be trimmed: the tests expect "draft.txt".
        windows.setWindows(10,
                           {makeWindow(0x100, QStringLiteral("  draft.txt \n")),
                            makeWindow(0x101, QStringLiteral("notes.txt"))});
        windows.setFocused(10, 0x100);
        windows.setWindows(20, {makeWindow(0x200, QStringLiteral("Start Page"))});
        windows.setFocused(20, 0x200);
        windows.setWindows(21, {makeWindow(0x210, QStringLiteral("Start Page"))});
        windows.setFocused(21, 0x210);
        // Pelorin has a focused window with a title too, so when nothing is published for it, that
        // isn't for want of a title.
        windows.setWindows(selfPid, {makeWindow(0x500, QStringLiteral("Pelorin Settings"))});
        windows.setFocused(selfPid, 0x500);
    }

    void start()
    {
        titles = std::make_unique<WindowTitles>(apps, windows, clock);
        // Set only after construction, so a front found while the object is being built is not in
        // changes.
        titles->onChange = [this](const Front& front) {
            QCOMPARE(titles->front(), std::optional(front)); // stored before the call
            changes.append(front);
        };
    }
};

// The front expected for an app, with the same fallback from an empty name to the id. The title is
// given as published, already trimmed.
Front front(const RunningApps::App& app, std::optional<QString> title)
{
    return Front{app.pid, app.bundleID,
                 app.localizedName.isEmpty() ? app.bundleID : app.localizedName, title};
}

} // namespace

class WindowTitlesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tracksTheAppInFrontAtCreation()
    {
        Rig rig;
        // Brought to the front before the object exists, so no activation is heard; the front has
        // to be read during construction.
        rig.apps.bringToFront(editor);
        rig.titles = std::make_unique<WindowTitles>(rig.apps, rig.windows, rig.clock);
        QVERIFY(rig.titles->isTrusted());
        QCOMPARE(rig.titles->front(), std::optional(front(editor, "draft.txt")));
        QCOMPARE(WindowTitles::settingsURL(), QUrl());
    }

    void titleChanges()
    {
        Rig rig;
        rig.start();
        // No app has been brought to the front yet.
        QCOMPARE(rig.titles->front(), std::nullopt);
        rig.apps.bringToFront(editor);
        QCOMPARE(rig.changes, QList<Front>{front(editor, "draft.txt")});

        // Same text after trimming: nothing; new text: once; blank: no title.
        rig.windows.retitle(0x100, QStringLiteral("draft.txt"));
        QCOMPARE(rig.changes.size(), 1);
        rig.windows.retitle(0x100, QStringLiteral("draft.txt — edited"));
        rig.windows.retitle(0x100, QStringLiteral(" \n\t"));
        rig.windows.retitle(0x100, std::nullopt);
        // Three retitles give only two new entries: a blank title and a missing one both count as
        // no title, so the second of them is no change.
        QCOMPARE(rig.changes,
                 (QList<Front>{front(editor, "draft.txt"), front(editor, "draft.txt — edited"),
                               front(editor, std::nullopt)}));

        // Another window of the app takes the focus: its title; the old window is no longer heard.
        rig.windows.focus(10, 0x101);
        // The fourth change; from here on the size must stay at 4.
        QCOMPARE(rig.changes.last(), front(editor, "notes.txt"));
        QCOMPARE(rig.windows.titleWatchCount(0x100), 0);
        rig.windows.retitle(0x100, QStringLiteral("unheard"));
        QCOMPARE(rig.changes.size(), 4);

        // Re-activating the same app with the same title publishes nothing, and keeps one observer.
        rig.apps.bringToFront(editor);
        QCOMPARE(rig.changes.size(), 4);
        // Activating again must replace or keep the observer, not add one, or a single title
        // change would be handled twice.
        QCOMPARE(rig.windows.observerCount(10), 1);
        QCOMPARE(rig.windows.titleWatchCount(0x101), 1);
    }

    void appsThatAreNotTracked()
    {
        Rig rig;
        rig.start();
        rig.apps.bringToFront(editor);
        // Pelorin's own windows and apps without an id change nothing…
        rig.apps.bringToFront(pelorin);
        rig.apps.bringToFront(anonymous);
        QCOMPARE(rig.changes.size(), 1);
        QCOMPARE(rig.titles->front(), std::optional(front(editor, "draft.txt")));
        // …and the app before them is still heard.
        rig.windows.retitle(0x100, QStringLiteral("renamed"));
        // The editor's observer must therefore survive the two ignored activations, not just its
        // stored front.
        QCOMPARE(rig.changes.last(), front(editor, "renamed"));
    }

    void appsInFront_data()
    {
        QTest::addColumn<std::optional<AppWindows::WindowRef>>("focused");
        QTest::addColumn<std::optional<AppWindows::WindowRef>>("main");
        QTest::addColumn<std::optional<QString>>("title");
        // Both windows are given, so this also shows that the focused one goes before the main
        // one.
        QTest::newRow("focused window")
            << std::optional<AppWindows::WindowRef>(0x300)
            << std::optional<AppWindows::WindowRef>(0x301) << std::optional<QString>("focused");
        QTest::newRow("main window when none has focus")
            << std::optional<AppWindows::WindowRef>() << std::optional<AppWindows::WindowRef>(0x301)
            << std::optional<QString>("main");
        // The app is still published, only without a title.
        QTest::newRow("no window")
            << std::optional<AppWindows::WindowRef>() << std::optional<AppWindows::WindowRef>()
            << std::optional<QString>();
    }

    void appsInFront()
    {
        QFETCH(std::optional<AppWindows::WindowRef>, focused);
        QFETCH(std::optional<AppWindows::WindowRef>, main);
        QFETCH(std::optional<QString>, title);
        Rig rig;
        // Rig gives this app no windows, so they are set here, before start().
        rig.windows.setWindows(30,
                               {makeWindow(0x300, QStringLiteral("focused")),
                                makeWindow(0x301, QStringLiteral("main"))});
        rig.windows.setFocused(30, focused);
        rig.windows.setMain(30, main);
        rig.start();
        rig.apps.bringToFront(nameless);
        // An app without a name is named by its id.
        QCOMPARE(rig.changes, (QList<Front>{Front{30, "xterm", "xterm", title}}));
    }

    // Everything but the pid is equal in the two fronts, so the pid has to be part of the
    // comparison; without it the second activation would look like no change.
    void twoProcessesOfOneAppAreDifferentFronts()
    {
        Rig rig;
        rig.start();
        rig.apps.bringToFront(browser);
        rig.apps.bringToFront(browser2);
        QCOMPARE(rig.changes,
                 (QList<Front>{front(browser, "Start Page"), front(browser2, "Start Page")}));
    }

    void anAppWithoutObserverIsReadOnce()
    {
        Rig rig;
        // No observer can be set up for this pid, but its windows can still be read at the moment
        // of activation.
        rig.windows.setUnobservable(10);
        rig.start();
        rig.apps.bringToFront(editor);
        QCOMPARE(rig.changes, QList<Front>{front(editor, "draft.txt")});
        rig.windows.retitle(0x100, QStringLiteral("changed"));
        rig.windows.focus(10, 0x101);
        // Neither the new title nor the new focus was heard.
        QCOMPARE(rig.changes.size(), 1);
        // Seen again at its next activation.
        rig.apps.bringToFront(editor);
        // The activation reads afresh and finds the focus on window 0x101, which moved there
        // unheard.
        QCOMPARE(rig.changes.last(), front(editor, "notes.txt"));
    }

    void anAppThatQuitPublishesNothing()
    {
        Rig rig;
        rig.start();
        rig.apps.bringToFront(editor);
        // The editor is gone from the running apps, but its window can still send a late title
        // event. The app has to be looked up again before publishing.
        rig.apps.setApps({browser});
        rig.windows.retitle(0x100, QStringLiteral("after quitting"));
        QCOMPARE(rig.changes.size(), 1);
    }

    void trust()
    {
        Rig rig;
        // Both are set before start(), because the trust is first read when the object is created.
        // With grants off, requestPermission() below asks in vain.
        rig.windows.setTrusted(false);
        rig.windows.setGrantsTrust(false);
        rig.start();
        // Created after the first reading, so it counts only later changes: granted, withdrawn and
        // granted again make the 3 at the end.
        QSignalSpy trustSpy(rig.titles.get(), &WindowTitles::isTrustedChanged);
        // Without trust the app in front is still followed, without title.
        rig.apps.bringToFront(editor);
        rig.apps.bringToFront(browser);
        QCOMPARE(rig.changes,
                 (QList<Front>{front(editor, std::nullopt), front(browser, std::nullopt)}));
        rig.titles->requestPermission();
        QVERIFY(!rig.titles->isTrusted());

        // Granted: within the 2-second check the app in front is tracked again, with its title.
        rig.windows.setTrusted(true);
        // Just short of the 2 seconds; the next 0.1 completes them and lets the check run.
        rig.clock.advance(1.9);
        QVERIFY(!rig.titles->isTrusted());
        rig.clock.advance(0.1);
        QVERIFY(rig.titles->isTrusted());
        QCOMPARE(trustSpy.count(), 1);
        // No activation took place in between: the change of trust alone has the browser read
        // again.
        QCOMPARE(rig.changes.last(), front(browser, "Start Page"));

        // Withdrawn: published again without title.
        rig.windows.setTrusted(false);
        rig.clock.advance(2);
        QCOMPARE(rig.changes.last(), front(browser, std::nullopt));
        // The observer goes with the trust, so no title event can bring a title back.
        QCOMPARE(rig.windows.observerCount(20), 0);

        // A change of trust while Pelorin itself is in front re-tracks nothing.
        rig.apps.bringToFront(pelorin);
        // Remembered after the switch to Pelorin, so that only what the trust change publishes
        // would show.
        const int published = rig.changes.size();
        rig.windows.setTrusted(true);
        rig.clock.advance(2);
        // The trust itself is still updated and signalled; only the tracking is left out.
        QVERIFY(rig.titles->isTrusted());
        QCOMPARE(rig.changes.size(), published);

        // Asking when trusted keeps true and notifies nothing.
        rig.titles->requestPermission();
        QVERIFY(rig.titles->isTrusted());
        QCOMPARE(trustSpy.count(), 3);
    }

    // Where the trust can't change it is read once: nothing wakes up to ask again, and titles
    // are followed as with a trust that is checked.
    void aFixedTrustIsNotAskedAgain()
    {
        Rig rig;
        // Must come before start(), which is when the object decides whether to schedule the
        // check.
        rig.windows.setTrustCanChange(false);
        rig.start();
        QCOMPARE(rig.clock.scheduledCount(), 0);
        QVERIFY(rig.titles->isTrusted());
        rig.apps.bringToFront(editor);
        QCOMPARE(rig.changes.last(), front(editor, "draft.txt"));
        // Title events don't depend on the timed check, so a change is still heard at once.
        rig.windows.retitle(0x100, QStringLiteral("final.txt"));
        QCOMPARE(rig.changes.last(), front(editor, "final.txt"));
    }
};

QTEST_GUILESS_MAIN(WindowTitlesTest)
#include "WindowTitlesTest.moc"

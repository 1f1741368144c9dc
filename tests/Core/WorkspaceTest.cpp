/*
 * Checks Workspace against doubles for the running apps, their windows and the directory of
 * installed apps. Callers name an app by its id while the doubles work with process ids, so much
 * of this is about one id standing for several processes. A test fills the doubles, calls
 * Workspace, and compares the answer, the signals sent or the requests the doubles recorded.
 * Running lists follow the notices of the running apps. Locations, icons and the installed list
 * are kept until the directory emits changed(), so altering the fake directory alone must not show
 * in an answer already kept.
 */
#include "Pelorin/Core/Workspace.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"

#include <QSignalSpy>
#include <QTest>

using Policy = RunningApps::ActivationPolicy;
using Request = FakeRunningApps::Request;

// Makes the list known to Qt's meta-type system, so that a data row can store it and QFETCH can
// take it out again. It has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<RunningApps::App>)

namespace {

constexpr qint32 selfPid = 500;

// A moment between 8:00 and 8:59 on one fixed day, so minute must lie in 0 to 59. Only the order
// of launches matters to the tests, and UTC keeps the local time zone out of it.
QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 3, 2), QTime(8, minute), Qt::UTC);
}

struct Rig {
    FakeRunningApps apps;
    FakeAppWindows windows;
    FakeAppDirectory directory;
    // Built in the constructor's body rather than as a plain member, because the doubles must be
    // filled first. Declared last, it is destroyed before the doubles it was given.
    std::unique_ptr<Workspace> workspace;

    explicit Rig(const QList<RunningApps::App>& running = {})
    {
        // Own process and running apps are set before Workspace exists, so its first lists come
        // from a complete snapshot and need no notice.
        apps.setCurrentProcess(selfPid);
        apps.setApps(running);
        workspace = std::make_unique<Workspace>(apps, windows, directory);
    }
};

} // namespace

class WorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The running column is in alphabetical order because the test sorts that answer before
    // comparing; runningApps is compared in the order Workspace gives.
    void runningLists_data()
    {
        QTest::addColumn<QList<RunningApps::App>>("apps");
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QStringList>("runningApps");

        QTest::newRow("oldest launch first")
            << QList<RunningApps::App>{makeRunningApp(3, "c", {}, at(30)),
                                       makeRunningApp(1, "a", {}, at(10)),
                                       makeRunningApp(2, "b", {}, at(20))}
            << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("no launch date sorts first")
            << QList<RunningApps::App>{makeRunningApp(1, "dated", {}, at(1)),
                                       makeRunningApp(2, "undated")}
            << QStringList{"dated", "undated"} << QStringList{"undated", "dated"};
        QTest::newRow("equal dates keep the snapshot's order")
            << QList<RunningApps::App>{makeRunningApp(1, "z", {}, at(5)),
                                       makeRunningApp(2, "y", {}, at(5)),
                                       makeRunningApp(3, "x", {}, at(5))}
            << QStringList{"x", "y", "z"} << QStringList{"z", "y", "x"};
        // The instance from 8:10 decides the place, so term comes before web from 8:20 although
        // its other instance started at 8:30.
        QTest::newRow("two instances: once, at the older one's place")
            << QList<RunningApps::App>{makeRunningApp(1, "term", {}, at(30)),
                                       makeRunningApp(2, "web", {}, at(20)),
                                       makeRunningApp(3, "term", {}, at(10))}
            << QStringList{"term", "web"} << QStringList{"term", "web"};
        // Pelorin is left out by its process id, not by its app id: here it runs as selfPid and is
        // skipped, while in the next row process 7 has the same id and is listed.
        QTest::newRow("Pelorin itself only in running")
            << QList<RunningApps::App>{makeRunningApp(selfPid, "app.pelorin.Pelorin", {}, at(1)),
                                       makeRunningApp(2, "web", {}, at(2))}
            << QStringList{"app.pelorin.Pelorin", "web"} << QStringList{"web"};
        QTest::newRow("a second Pelorin from elsewhere is listed")
            << QList<RunningApps::App>{makeRunningApp(selfPid, "app.pelorin.Pelorin", {}, at(1)),
                                       makeRunningApp(7, "app.pelorin.Pelorin", {}, at(2))}
            << QStringList{"app.pelorin.Pelorin"} << QStringList{"app.pelorin.Pelorin"};
        // The activation policy filters runningApps alone; running holds the id of every app in
        // this row.
        QTest::newRow("accessory and windowless apps only in running")
            << QList<RunningApps::App>{makeRunningApp(1, "tray", {}, at(1), Policy::accessory),
                                       makeRunningApp(2, "daemon", {}, at(2), Policy::prohibited),
                                       makeRunningApp(3, "web", {}, at(3))}
            << QStringList{"daemon", "tray", "web"} << QStringList{"web"};
        QTest::newRow("apps without an id contribute nothing")
            << QList<RunningApps::App>{makeRunningApp(1, {}, "xclock", at(1)),
                                       makeRunningApp(2, "web", {}, at(2))}
            << QStringList{"web"} << QStringList{"web"};
    }

    void runningLists()
    {
        QFETCH(QList<RunningApps::App>, apps);
        QFETCH(QStringList, running);
        QFETCH(QStringList, runningApps);
        Rig rig(apps);
        // The ids are copied into a list and sorted, so that the check doesn't depend on the order
        // in which running() yields them.
        QStringList sorted(rig.workspace->running().begin(), rig.workspace->running().end());
        sorted.sort();
        QCOMPARE(sorted, running);
        QCOMPARE(rig.workspace->runningApps(), runningApps);
    }

    void followsNoticesAndNotifiesOnlyOnChange()
    {
        Rig rig({makeRunningApp(1, "a", {}, at(1))});
        QSignalSpy runningSpy(rig.workspace.get(), &Workspace::runningChanged);
        QSignalSpy appsSpy(rig.workspace.get(), &Workspace::runningAppsChanged);

        rig.apps.launch(makeRunningApp(2, "b", {}, at(2)));
        QCOMPARE(rig.workspace->runningApps(), (QStringList{"a", "b"}));
        QCOMPARE(runningSpy.count(), 1);
        QCOMPARE(appsSpy.count(), 1);

        // Activation that changes no order, and a second instance of a listed app: no notice.
        rig.apps.bringToFront(makeRunningApp(1, "a", {}, at(1)));
        // The id b is already listed with its launch at 8:02, and a later instance changes neither
        // its place nor the set of ids.
        rig.apps.launch(makeRunningApp(3, "b", {}, at(3)));
        QCOMPARE(runningSpy.count(), 1);
        QCOMPARE(appsSpy.count(), 1);

        // An accessory app changes `running` only.
        rig.apps.launch(makeRunningApp(4, "tray", {}, at(4), Policy::accessory));
        QCOMPARE(runningSpy.count(), 2);
        QCOMPARE(appsSpy.count(), 1);

        // Process 1 was the only instance of a, so the id goes. With two instances of b, ending
        // one would not have removed b.
        rig.apps.end(1);
        QCOMPARE(rig.workspace->runningApps(), (QStringList{"b"}));
        QCOMPARE(appsSpy.count(), 2);

        // An app whose id became known (the desktop entries were read) is picked up.
        rig.apps.setApps({makeRunningApp(3, "b", {}, at(3)), makeRunningApp(9, "late", {}, at(9))});
        Q_EMIT rig.apps.changed();
        QCOMPARE(rig.workspace->runningApps(), (QStringList{"b", "late"}));
    }

    void locationsAndIconsAreCachedWhenFound()
    {
        Rig rig;
        rig.directory.add("gimp", "GIMP");
        QCOMPARE(rig.workspace->url("gimp"),
                 std::optional(QUrl::fromLocalFile("/apps/gimp.desktop")));
        QVERIFY(rig.workspace->icon("gimp").has_value());
        QVERIFY(rig.workspace->icon("gimp").has_value());
        // A baseline rather than a fixed number, so the checks below don't depend on how many
        // location lookups the calls above needed.
        const int lookups = rig.directory.urlLookups();
        rig.directory.remove("gimp");
        // Kept until the directory says its entries changed.
        QVERIFY(rig.workspace->url("gimp").has_value());
        QCOMPARE(rig.directory.urlLookups(), lookups);
        // Three requests for gimp's data came before, two of them for the icon, yet the icon was
        // looked up once.
        QCOMPARE(rig.directory.iconLookups(), 1);

        // A miss is asked again each time, so a later install is found.
        QCOMPARE(rig.workspace->url("inkscape"), std::nullopt);
        QCOMPARE(rig.workspace->icon("inkscape"), std::nullopt);
        // One lookup for the url() miss and one for the icon() miss: asking for an icon needs the
        // location too, and the first miss was not remembered for the second call.
        QCOMPARE(rig.directory.urlLookups(), lookups + 2);
        // No changed() is sent here; the app is found only because a miss is never kept.
        rig.directory.add("inkscape", "Inkscape");
        QVERIFY(rig.workspace->url("inkscape").has_value());
    }

    void revealsTheEntry()
    {
        Rig rig;
        rig.directory.add("gimp", "GIMP");
        // An id without an entry is passed over silently, so the record below holds gimp's
        // location alone.
        rig.workspace->revealInFinder("nothing");
        rig.workspace->revealInFinder("gimp");
        QCOMPARE(rig.directory.revealed(), QList<QUrl>{QUrl::fromLocalFile("/apps/gimp.desktop")});
    }

    void installedAppsByNameReadOnce()
    {
        Rig rig;
        rig.directory.setReady(false);
        rig.directory.add("app10", "App 10");
        rig.directory.add("app9", "App 9");
        rig.directory.add("zed", "zed");
        rig.directory.add("alpha", "Alpha");
        // Entries added with false are not offered, and the second app9 below doesn't replace the
        // first, so neither Hidden nor Second copy is expected.
        rig.directory.add("hidden", "Hidden", false);
        rig.directory.add("app9", "Second copy");

        // Still reading: an empty answer that is not kept.
        QVERIFY(rig.workspace->installedApps().isEmpty());
        rig.directory.setReady(true);

        // Numbers within names compare by value, which puts App 9 before App 10; letter by letter
        // it would be the other way round.
        const QList<Workspace::InstalledApp> expected{
            {"alpha", "Alpha"}, {"app9", "App 9"}, {"app10", "App 10"}, {"zed", "zed"}};
        QCOMPARE(rig.workspace->installedApps(), expected);
        // Kept until the directory says its entries changed.
        rig.directory.add("new", "New");
        QCOMPARE(rig.workspace->installedApps(), expected);
    }

    void answersFromTheNewEntriesOnceTheyChange()
    {
        Rig rig;
        rig.directory.add("gimp", "GIMP");
        rig.directory.add("old", "Old");
        QCOMPARE(rig.workspace->installedApps().size(), 2);
        QVERIFY(rig.workspace->url("gimp").has_value());
        QVERIFY(rig.workspace->icon("gimp").has_value());
        QVERIFY(rig.workspace->url("old").has_value());

        // Removed, installed anew (moved to another folder is the same to the cache), and one new.
        rig.directory.remove("old");
        rig.directory.remove("gimp");
        rig.directory.add("gimp", "GIMP 3");
        rig.directory.add("new", "New");
        const int iconLookups = rig.directory.iconLookups();
        // Whoever hears the announcement reads the new entries at once.
        QList<Workspace::InstalledApp> heard;
        // Starts out holding an empty QUrl instead of nothing, so the later comparison with
        // nullopt can succeed only if the slot ran and url() found no entry.
        std::optional<QUrl> oldLocation = QUrl();
        connect(rig.workspace.get(), &Workspace::installedAppsChanged, this, [&] {
            heard = rig.workspace->installedApps();
            oldLocation = rig.workspace->url("old");
        });
        // The slot runs inside this call, on the same thread, so heard and oldLocation are filled
        // when it returns. Were the caches emptied only after the announcement, the slot would
        // still see Old.
        Q_EMIT rig.directory.changed();
        const QList<Workspace::InstalledApp> expected{{"gimp", "GIMP 3"}, {"new", "New"}};
        QCOMPARE(heard, expected);
        QCOMPARE(oldLocation, std::nullopt);
        QVERIFY(rig.workspace->url("new").has_value());
        QVERIFY(rig.workspace->icon("gimp").has_value());
        // Exactly one more lookup: the kept icon of gimp was thrown away with the rest, although
        // the id is the same as before.
        QCOMPARE(rig.directory.iconLookups(), iconLookups + 1);
        Mode mode;
        mode.apps = {"old", "new"};
        QCOMPARE(rig.workspace->keepingInstalledApps(mode).apps, QStringList{"new"});
    }

    void windowsOfEveryInstance()
    {
        Rig rig({makeRunningApp(7, "term", {}, at(1)), makeRunningApp(8, "web", {}, at(2)),
                 makeRunningApp(9, "term", {}, at(3))});
        AppWindows::Window document = makeWindow(0x70, QStringLiteral("notes.txt"));
        document.document = QUrl::fromLocalFile("/home/u/notes.txt");
        AppWindows::Window web = makeWindow(0x71, QStringLiteral("Page"), true);
        web.document = QUrl("https://example.org/");
        // Five windows at positions 0 to 4. The first has no title and the second an empty one, so
        // both are left out, while the others keep their positions.
        rig.windows.setWindows(7,
                               {makeWindow(0x10, std::nullopt), makeWindow(0x11, QString()),
                                document, makeWindow(0x12, QStringLiteral("  ")), web});
        rig.windows.setWindows(9, {makeWindow(0x90, QStringLiteral("second"))});
        rig.windows.setWindows(8, {makeWindow(0x80, QStringLiteral("other app"))});

        const QList<Workspace::AppWindow> windows = rig.workspace->windows("term");
        QCOMPARE(windows.size(), 4);
        // A window's id is its process id times 65536 plus its position in that process's list,
        // here 458752 + 2 = 458754. Windows left out still use up a position, so ids don't shift
        // when titles are missing, and two instances don't clash at position 0.
        QCOMPARE(windows.at(0).id, 7 * 65536 + 2);
        QCOMPARE(windows.at(0).title, QStringLiteral("notes.txt"));
        QCOMPARE(windows.at(0).document, std::optional(QUrl::fromLocalFile("/home/u/notes.txt")));
        QCOMPARE(windows.at(0).element, AppWindows::WindowRef(0x70));
        QCOMPARE(windows.at(1).id, 7 * 65536 + 3); // a title of spaces is a title
        QCOMPARE(windows.at(2).id, 7 * 65536 + 4);
        QVERIFY(windows.at(2).isMinimized);
        QCOMPARE(windows.at(2).document, std::nullopt); // a web address is no document
        QCOMPARE(windows.at(3).id, 9 * 65536 + 0);

        // An app that doesn't answer contributes nothing; without trust there is nothing at all.
        rig.windows.setUnanswered(7);
        // Only the window of process 9 is left; one silent instance doesn't spoil the answer for
        // the others.
        QCOMPARE(rig.workspace->windows("term").size(), 1);
        rig.windows.setTrusted(false);
        QVERIFY(rig.workspace->windows("term").isEmpty());
        QVERIFY(rig.workspace->windows("nothing").isEmpty());
    }

    void visibleWindow()
    {
        Rig rig({makeRunningApp(7, "term"), makeRunningApp(9, "term"), makeRunningApp(8, "web")});
        QVERIFY(!rig.workspace->hasVisibleWindow("term"));
        // One instance with a visible window is enough: process 7 has none and the answer is still
        // yes.
        rig.windows.setVisible(9, true);
        QVERIFY(rig.workspace->hasVisibleWindow("term"));
        QVERIFY(!rig.workspace->hasVisibleWindow("web"));
        // An app that isn't running has no process id. Giving process 0 a visible window would
        // expose a lookup that falls back to 0.
        rig.windows.setVisible(0, true);
        QVERIFY(!rig.workspace->hasVisibleWindow("absent"));
    }

    void actionsReachEveryInstance()
    {
        Rig rig({makeRunningApp(7, "term"), makeRunningApp(8, "web"), makeRunningApp(9, "term")});
        rig.workspace->hide("term");
        rig.workspace->quit("term");
        rig.workspace->forceQuit("term");
        rig.workspace->showAllWindows("term");
        rig.workspace->hide("absent");
        // Each action goes through both instances and leaves web alone, and the absent app adds no
        // request. For showAllWindows one process is unhidden and then activated before the next
        // is touched.
        QCOMPARE(rig.apps.requests(),
                 (QList<Request>{{"hide", 7},
                                 {"hide", 9},
                                 {"terminate", 7},
                                 {"terminate", 9},
                                 {"forceTerminate", 7},
                                 {"forceTerminate", 9},
                                 {"unhide", 7},
                                 {"activateAll", 7},
                                 {"unhide", 9},
                                 {"activateAll", 9}}));
    }

    void hideOthers()
    {
        Rig rig({makeRunningApp(7, "term"), makeRunningApp(8, "web"),
                 makeRunningApp(selfPid, "app.pelorin.Pelorin"),
                 makeRunningApp(10, "tray", {}, {}, Policy::accessory),
                 makeRunningApp(11, {}, "xclock"), makeRunningApp(12, "term")});
        rig.workspace->hideOthers("term");
        // Left alone are both instances of term, Pelorin itself and the accessory app. Process 11
        // has no id but is an ordinary app, so it is hidden as well.
        QCOMPARE(rig.apps.requests(), (QList<Request>{{"hide", 8}, {"hide", 11}}));
    }

    void keepingInstalledApps()
    {
        Rig rig;
        rig.directory.add("b", "B");
        rig.directory.add("a", "A");
        Mode mode = Mode::writing();
        mode.apps = {"missing", "a", "gone", "b"};
        Mode kept = rig.workspace->keepingInstalledApps(mode);
        // The order is that of the mode, a before b, not the order in which the directory got its
        // entries.
        QCOMPARE(kept.apps, (QStringList{"a", "b"}));
        // Putting the full list back must make the two modes equal, which shows that nothing but
        // apps was changed.
        kept.apps = mode.apps;
        QCOMPARE(kept, mode);

        mode.apps = {"missing"};
        QVERIFY(rig.workspace->keepingInstalledApps(mode).apps.isEmpty());
    }
};

// Test slots run in the order they are declared, but each builds its own Rig, so none relies on
// what another left behind.
QTEST_MAIN(WorkspaceTest)
#include "WorkspaceTest.moc"

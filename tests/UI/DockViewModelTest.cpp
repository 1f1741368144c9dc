/*
 * Exercises the dock's view model directly, without QML. Each test builds its own Rig from modes,
 * installed apps and running apps, then either calls the model or changes one of its sources:
 * engine, preferences, edge, screens or clock. The results are read back through the model's
 * getters, with signal spies where the number of notifications matters. Time passes by advancing
 * the rig's clock, so countdowns and timeouts are checked at exact moments without waiting.
 */
#include "Pelorin/UI/DockViewModel.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/DockAppList.h"
#include "Pelorin/UI/DockEdge.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The name is the id in capitals, which lets a test tell them apart: mode "b" is switched to by
// "b" but labelled "B 0:10".
Mode makeMode(const QString& id, const QStringList& apps = {}, double entryDelay = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = Tint::blue;
    mode.apps = apps;
    mode.entryDelay = entryDelay;
    return mode;
}

// A dock model over an engine with saved modes and a workspace whose installed and running apps
// the test sets.
struct Rig : DockRig {
    // The base class sets up engine, workspace and platform before parts() is called for the
    // model.
    explicit Rig(const QList<Mode>& modes, const QStringList& installed,
                 const QList<RunningApps::App>& running = {})
        : DockRig(modes, installed, running), model(std::make_unique<DockViewModel>(parts(), edge))
    {
    }

    QStringList appIDs() const { return model->apps()->ids(); }
    // The row of a button list as its views see it, role by role.
    static QVariantMap row(const DockAppList& list, int index)
    {
        QVariantMap map;
        const auto roles = list.roleNames();
        // Keys the map by role name, as a delegate would, so that a test can write
        // app(0).value("running") without knowing the role numbers.
        for (auto it = roles.begin(); it != roles.end(); ++it)
            map.insert(QString::fromLatin1(it.value()), list.data(list.index(index), it.key()));
        return map;
    }
    QVariantMap app(int index) const { return row(*model->apps(), index); }
    // The modes come as a list of variant maps and the index is not checked here, so it has to be
    // in range.
    QVariantMap mode(int index) const { return model->modes().at(index).toMap(); }

    FakeRunningApps& apps = platform.runningApps;
    SteppedClock& clock = platform.clock;
    FakeScreenSource& screens = platform.screens;
    // Must stay above model: members are built in declaration order, and the model is given the
    // edge in the constructor.
    DockEdge edge{Preferences::DockPosition::bottom};
    std::unique_ptr<DockViewModel> model;
};

} // namespace

class DockViewModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsOnlyInstalledAppsInModeOrder()
    {
        // The installed list is in another order than the mode's, so the expected result can come
        // only from following the mode and skipping "gone".
        Rig rig({makeMode("a", {"term", "gone", "editor", "files"})}, {"files", "editor", "term"});
        QCOMPARE(rig.appIDs(), (QStringList{"term", "editor", "files"}));
        QCOMPARE(rig.app(0).value("icon").toString(), QStringLiteral("image://appicon/term"));
        QVERIFY(rig.model->emptyText().isEmpty());

        // A switch shows the new mode's apps.
        rig.engine.replaceModes({makeMode("b", {"files", "term"})});
        // "a" is no longer among the modes, so the engine has moved on to "b", the one that is
        // left, and the list follows.
        QCOMPARE(rig.appIDs(), (QStringList{"files", "term"}));
    }

    void marksRunningApps()
    {
        Rig rig({makeMode("a", {"term", "editor"})}, {"term", "editor"},
                {makeRunningApp(10, "editor")});
        // Watches for dataChanged because a running mark has to update an existing row; the set of
        // apps does not change.
        QSignalSpy apps(rig.model->apps(), &DockAppList::dataChanged);
        QCOMPARE(rig.app(0).value("running").toBool(), false);
        QCOMPARE(rig.app(1).value("running").toBool(), true);

        rig.apps.launch(makeRunningApp(11, "term"));
        QVERIFY(apps.count() > 0);
        QCOMPARE(rig.app(0).value("running").toBool(), true);
        // Ends the app by the number it was created with: 10 is the editor, row 1.
        rig.apps.end(10);
        QCOMPARE(rig.app(1).value("running").toBool(), false);
    }

    // Qt Test calls this first and then runs emptyText() once per row. The first two rows differ
    // in the position alone, which shows that a side dock gets the short text whatever the reason
    // for the empty list.
    void emptyText_data()
    {
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<Preferences::DockPosition>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("side") << QStringList{"gone"} << Preferences::DockPosition::left
                              << "No apps";
        QTest::newRow("none installed") << QStringList{"gone"} << Preferences::DockPosition::bottom
                                        << "No A apps installed";
        QTest::newRow("none listed") << QStringList{} << Preferences::DockPosition::bottom
                                     << "No apps in A yet";
    }
    void emptyText()
    {
        QFETCH(QStringList, apps);
        QFETCH(Preferences::DockPosition, position);
        QFETCH(QString, text);
        Rig rig({makeMode("a", apps)}, {});
        // Set after the model was built, so the text has to follow the edge and not the position
        // at construction.
        rig.edge.setPosition(position);
        QCOMPARE(rig.model->apps()->count(), 0);
        QCOMPARE(rig.model->emptyText(), text);
    }

    void pendingSwitchCountsDown()
    {
        Rig rig({makeMode("a"), makeMode("b", {}, 10)}, {});
        QCOMPARE(rig.mode(0).value("isCurrent").toBool(), true);
        QVERIFY(rig.model->pendingLabel().isEmpty());

        // Other parts may have timers of their own, so the test compares with this number at the
        // end instead of expecting zero.
        const int othersScheduled = rig.clock.scheduledCount();
        rig.model->switchTo("b");
        QCOMPARE(rig.mode(1).value("isPending").toBool(), true);
        QCOMPARE(rig.mode(1).value("isCurrent").toBool(), false);
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:10"));

        // Created once "B 0:10" is showing, so that first label is not counted.
        QSignalSpy label(rig.model.get(), &DockViewModel::pendingLabelChanged);
        rig.clock.advance(1);
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:09"));
        rig.clock.advance(3.5);
        // 4.5 s have passed and 5.5 s remain, shown rounded up as 6.
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:06"));
        // One signal per new text: 0:09, 0:08, 0:07 and 0:06. The half second at the end changes
        // nothing visible and sends none.
        QCOMPARE(label.count(), 4);

        // Pressing the waiting mode again cuts 3 s.
        rig.model->switchTo("b");
        // 5.5 s less 3 s leaves 2.5 s, again rounded up.
        QCOMPARE(rig.model->pendingLabel(), QStringLiteral("B 0:03"));

        // The commit ends the countdown and its ticking.
        rig.clock.advance(3);
        // The 3 s just advanced cover the 2.5 s that were left, so the switch has been made.
        QCOMPARE(rig.engine.current().id, QStringLiteral("b"));
        QCOMPARE(rig.mode(1).value("isCurrent").toBool(), true);
        QCOMPARE(rig.mode(1).value("isPending").toBool(), false);
        QVERIFY(rig.model->pendingLabel().isEmpty());
        QCOMPARE(rig.clock.scheduledCount(), othersScheduled);
    }

    void cancellingStopsTheCountdown()
    {
        Rig rig({makeMode("a"), makeMode("b", {}, 10)}, {});
        const int othersScheduled = rig.clock.scheduledCount();
        rig.model->switchTo("b");
        rig.model->switchTo("a"); // the current mode cancels the wait
        QVERIFY(!rig.engine.pending());
        QVERIFY(rig.model->pendingLabel().isEmpty());
        QCOMPARE(rig.mode(1).value("isPending").toBool(), false);
        // Back to the number from before the switch: the cancelled countdown leaves no tick
        // behind.
        QCOMPARE(rig.clock.scheduledCount(), othersScheduled);
        // An unknown id is ignored and the current mode stays.
        rig.model->switchTo("no such mode");
        QCOMPARE(rig.engine.current().id, QStringLiteral("a"));
    }

    void openingAnAppCallsBack()
    {
        Rig rig({makeMode("a", {"term"})}, {"term"});
        rig.model->open("term");
        // The rig collects the ids that the model's callback reports.
        QCOMPARE(rig.opened, QStringList{"term"});
    }

    // Each switch keeps the mask up for 0.45 s from the latest one and sweeps the ripple once;
    // an edit of the current mode is no switch, and with less motion there is no ripple.
    void switchingFollowsTheLatestSwitch()
    {
        // No mode here has an entry delay, so each switchTo() takes effect at once.
        Rig rig({makeMode("a"), makeMode("b"), makeMode("c")}, {});
        QSignalSpy switching(rig.model.get(), &DockViewModel::switchingChanged);
        QVERIFY(!rig.model->switching());

        rig.model->switchTo("b");
        QVERIFY(rig.model->switching());
        QCOMPARE(rig.model->ripple(), 1);
        rig.clock.advance(0.3);
        rig.model->switchTo("c");
        QCOMPARE(rig.model->ripple(), 2);
        rig.clock.advance(0.3); // 0.6 s after the first switch
        // The first switch alone would have ended the mask at 0.45 s; the second, made at 0.3 s,
        // moves the end to 0.75 s.
        QVERIFY(rig.model->switching());
        // Brings the time to 0.76 s, or 0.46 s after the second switch, just past the end.
        rig.clock.advance(0.16);
        QVERIFY(!rig.model->switching());
        // Once up and once down: the second switch came while the mask was up, so the value did
        // not change and no signal was sent.
        QCOMPARE(switching.count(), 2);

        // Changes the content of the current mode but not which mode is current, so neither mask
        // nor ripple may start.
        rig.engine.addApp(QStringLiteral("term"), rig.engine.current());
        QVERIFY(!rig.model->switching());
        QCOMPARE(rig.model->ripple(), 2);

        rig.screens.setReduceMotion(true);
        rig.model->switchTo("a");
        QVERIFY(rig.model->switching());
        // The count stays at 2 from before, while the mask goes up as usual.
        QCOMPARE(rig.model->ripple(), 2);
        rig.clock.advance(0.45);
        QVERIFY(!rig.model->switching());
    }

    void motionAndLook()
    {
        Rig rig({makeMode("a")}, {});
        DockViewModel& dock = *rig.model;
        QVERIFY(dock.magnifies());
        QVERIFY(dock.showsName());
        QSignalSpy magnifies(&dock, &DockViewModel::magnifiesChanged);
        // Magnifying needs both the setting on and motion not reduced; the name depends on the
        // edge and is not affected.
        rig.screens.setReduceMotion(true);
        QVERIFY(!dock.magnifies());
        QVERIFY(dock.showsName());
        QVERIFY(dock.reduceMotion());
        QCOMPARE(magnifies.count(), 1);
        rig.screens.setReduceMotion(false);
        rig.edge.setPosition(Preferences::DockPosition::left);
        QVERIFY(dock.magnifies());
        QVERIFY(!dock.showsName());
        rig.preferences.setMagnify(false);
        QVERIFY(!dock.magnifies());

        // Dark by the appearance's contrast, or by the system's style when that is automatic.
        QVERIFY(!dock.dark());
        QSignalSpy dark(&dock, &DockViewModel::darkChanged);
        rig.platform.systemAppearance.setDark(true);
        // Written against whatever contrast the preferences start with: the system's style counts
        // if that is automatic and is ignored otherwise.
        QCOMPARE(dock.dark(),
                 rig.preferences.appearance().contrast == DockAppearance::Contrast::automatic);
        // A copy: the edits to look reach the model only through setAppearance().
        DockAppearance look = rig.preferences.appearance();
        look.contrast = DockAppearance::Contrast::light;
        rig.preferences.setAppearance(look);
        // The system is still dark here, so this shows that an explicit light contrast wins over
        // it.
        QVERIFY(!dock.dark());
        look.contrast = DockAppearance::Contrast::dark;
        rig.preferences.setAppearance(look);
        QVERIFY(dock.dark());
        // The exact number depends on the starting contrast: three changes if it is automatic, one
        // if it is light.
        QVERIFY(dark.count() > 0);

        // The glow shows only while its setting is on.
        rig.clock.advance(600);
        rig.focusGlow.update();
        QVERIFY(rig.focusGlow.level() > 0);
        // The level has already risen, but the model reports zero as long as the setting is off.
        QCOMPARE(dock.glow(), 0.0);
        QSignalSpy glow(&dock, &DockViewModel::glowChanged);
        rig.preferences.setFocusGlow(true);
        QCOMPARE(dock.glow(), rig.focusGlow.level());
        rig.clock.advance(600);
        rig.focusGlow.update();
        QCOMPARE(dock.glow(), rig.focusGlow.level());
        // One signal for turning the setting on and one for the higher level after another 600 s.
        QCOMPARE(glow.count(), 2);
        QVERIFY(!dock.clickToHide());
        rig.preferences.setClickToHide(true);
        QVERIFY(dock.clickToHide());
    }

    void marginsAndSizeFollowEdgeAndSetting()
    {
        Rig rig({makeMode("a")}, {});
        // Reads the getters anew at each call, in the order top, bottom, left, right.
        auto margins = [&] {
            return QList<int>{rig.model->marginTop(), rig.model->marginBottom(),
                              rig.model->marginLeft(), rig.model->marginRight()};
        };
        // The wide margin of 64 lies on the side facing away from the screen edge: top for a
        // bottom dock, right for a left one, left for a right one. The other three stay at 36.
        QCOMPARE(margins(), (QList<int>{64, 36, 36, 36}));
        QVERIFY(!rig.model->vertical());
        rig.edge.setPosition(Preferences::DockPosition::left);
        QCOMPARE(margins(), (QList<int>{36, 36, 36, 64}));
        QVERIFY(rig.model->vertical());
        rig.edge.setPosition(Preferences::DockPosition::right);
        QCOMPARE(margins(), (QList<int>{36, 36, 64, 36}));

        QCOMPARE(rig.model->iconSize(), 44);
        // Starts after the initial 44 was read, so the two signals belong to the changes to 36 and
        // 56.
        QSignalSpy size(rig.model.get(), &DockViewModel::iconSizeChanged);
        rig.preferences.setDockSize(Preferences::DockSize::small);
        QCOMPARE(rig.model->iconSize(), 36);
        rig.preferences.setDockSize(Preferences::DockSize::large);
        QCOMPARE(rig.model->iconSize(), 56);
        QCOMPARE(size.count(), 2);
    }
};

QTEST_MAIN(DockViewModelTest)
#include "DockViewModelTest.moc"

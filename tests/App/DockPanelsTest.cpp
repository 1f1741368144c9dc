#include "Pelorin/DockPanels.h"

#include "Support/FakeDisplaySpaces.h"
#include "Support/FakeDockPanel.h"
#include "Support/FakeOnScreenWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeScreenSource.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/FakeSystemDock.h"
#include "Support/SteppedClock.h"

#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Platform/Defaults.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

using Position = Preferences::DockPosition;
using DockDisplay = Preferences::DockDisplay;
using Tuck = FakeDockPanel::Tuck;

namespace {

// Two displays side by side: 1 (primary) at the left, 2 at the right.
const ScreenInfo first{1, QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 770)};
const ScreenInfo second{2, QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1080)};

// Where the pointer is nowhere near a dock.
const QPointF away(600, 300);

const qint32 ownPid = 7;
const qint32 editorPid = 42;

// Everything the dock panels are built on, with doubles; every panel made is kept in `made`.
struct Rig {
    explicit Rig(const QList<ScreenInfo>& screenList = {first})
    {
        screens.screenList = screenList;
        displaySpaces.answer = QList<DisplaySpaces::Display>();
        for (const ScreenInfo& screen : screenList) {
            const QString name = QString::number(*screen.displayID);
            displaySpaces.screenList.append({screen.displayID, name});
            displaySpaces.answer->append({name,
                                          DisplaySpaces::Space{*screen.displayID * 10, false},
                                          {*screen.displayID * 10}});
        }
        screens.pointerAt = away;
        // An editor in front, with a window on the primary display: the desktop isn't showing.
        apps.setCurrentProcess(ownPid);
        bringToFront(editorPid);
        windows.windows =
            QList<OnScreenWindows::Window>{{editorPid, 0, QRectF(100, 100, 800, 600)}};
    }

    void bringToFront(qint32 pid)
    {
        const RunningApps::App app = makeRunningApp(pid, QStringLiteral("app%1").arg(pid));
        apps.launch(app);
        apps.bringToFront(app);
    }

    // Shows desktop `space` on `display`, adding it to the display's desktops.
    void showSpace(quint32 display, quint64 space, bool fullScreen = false)
    {
        for (DisplaySpaces::Display& entry : *displaySpaces.answer) {
            if (entry.identifier != QString::number(display))
                continue;
            entry.current = DisplaySpaces::Space{space, fullScreen};
            if (!entry.spaces.contains(space))
                entry.spaces.append(space);
        }
        displaySpaces.reportChange();
    }

    // The target displays of the current panels.
    QList<std::optional<quint32>> targets() const
    {
        QList<std::optional<quint32>> result;
        for (const DockPanel* panel : docks.dockPanels())
            result.append(panel->targetDisplay());
        return result;
    }

    FakeDockPanel* current(int index) const
    {
        return FakeDockPanel::of(docks.dockPanels().value(index));
    }

    Defaults defaults{QString()};
    FakeSystemAppearance appearance;
    Preferences preferences{defaults, appearance};
    SteppedClock clock;
    FakeSystemDock systemDock;
    DockReplacement replacement{systemDock, defaults, clock};
    FakeDisplaySpaces displaySpaces;
    Spaces spaces{displaySpaces};
    ModeStore store{true};
    ModeEngine engine{store, defaults, clock};
    FakeScreenSource screens;
    FakeOnScreenWindows windows;
    FakeRunningApps apps;
    // Every panel made, in order; they outlive their handles.
    std::vector<std::unique_ptr<FakeDockPanel>> owned;
    QList<FakeDockPanel*> made;
    DockPanels docks{preferences,
                     replacement,
                     spaces,
                     engine,
                     screens,
                     windows,
                     apps,
                     clock,
                     [this](bool joinsAllSpaces) {
                         owned.push_back(std::make_unique<FakeDockPanel>(
                             joinsAllSpaces, preferences.dockPosition()));
                         made.append(owned.back().get());
                         return FakeDockPanel::handle(*owned.back());
                     }};
};

} // namespace

class DockPanelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void panelsPerDockDisplay_data();
    void panelsPerDockDisplay();
    void allToMainClosesTheSecondDisplaysPanels();
    void positionChangeMovesEveryPanel();
    void desktopSwitchMakesAPanelAndSwitchingBackReusesIt();
    void misplacedPanelIsRemadeAfterASecond();
    void panelTucksAfterItWasLastNeeded_data();
    void panelTucksAfterItWasLastNeeded();
    void edgeBand_data();
    void edgeBand();
    void pushShowsTheTuckedPanelOnThatDisplayOnly();
    void activeDisplayFollowsTheFrontWindowAndAPush();
    void fullScreenDisplayGetsATuckedDockOfItsOwn();
    void windowCheck_data();
    void windowCheck();
    void oneWindowCheckAtATime();
    void oneDockWindowPerEdgeAndDisplay();
    void heartbeatRunsOnlyWhileNeeded();
    void heartbeatSlowsWhileEveryDockRests();
    void restingDocksWaitForThePointer();
};

void DockPanelsTest::panelsPerDockDisplay_data()
{
    QTest::addColumn<DockDisplay>("setting");
    QTest::addColumn<QList<std::optional<quint32>>>("targets");
    QTest::newRow("main") << DockDisplay::main << QList<std::optional<quint32>>{1u};
    QTest::newRow("active, none yet") << DockDisplay::active << QList<std::optional<quint32>>{1u};
    QTest::newRow("all") << DockDisplay::all << QList<std::optional<quint32>>{1u, 2u};
}

void DockPanelsTest::panelsPerDockDisplay()
{
    QFETCH(DockDisplay, setting);
    QFETCH(QList<std::optional<quint32>>, targets);
    Rig rig({first, second});
    rig.preferences.setDockDisplay(setting);
    rig.docks.start();
    QCOMPARE(rig.targets(), targets);
    QCOMPARE(rig.made.size(), targets.size());
    for (const FakeDockPanel* panel : std::as_const(rig.made)) {
        QVERIFY(!panel->joinsAllSpaces);
        QVERIFY(panel->orderedFront);
        QCOMPARE(panel->repositions, 1);
    }

    // Heartbeats and layout checks re-use the panels.
    rig.clock.advance(2);
    QCOMPARE(rig.made.size(), targets.size());
    QCOMPARE(rig.targets(), targets);
}

void DockPanelsTest::allToMainClosesTheSecondDisplaysPanels()
{
    Rig rig({first, second});
    rig.preferences.setDockDisplay(DockDisplay::all);
    rig.docks.start();
    rig.showSpace(2, 21); // a second desktop on display 2, with a panel of its own
    QCOMPARE(rig.made.size(), 3);

    rig.preferences.setDockDisplay(DockDisplay::main);
    rig.clock.advance(0.6); // the next layout check
    QCOMPARE(rig.targets(), (QList<std::optional<quint32>>{1u}));
    QVERIFY(!rig.made.at(0)->closed);
    QVERIFY(rig.made.at(1)->closed && rig.made.at(1)->dropped);
    QVERIFY(rig.made.at(2)->closed && rig.made.at(2)->dropped);

    // With every display gone, every panel goes.
    rig.screens.setScreens({});
    QVERIFY(rig.docks.dockPanels().isEmpty());
    QVERIFY(rig.made.at(0)->closed && rig.made.at(0)->dropped);
}

void DockPanelsTest::positionChangeMovesEveryPanel()
{
    Rig rig({first, second});
    rig.preferences.setDockDisplay(DockDisplay::all);
    rig.preferences.setAutoHide(true);
    rig.docks.start();
    rig.showSpace(1, 11);       // display 1's desktop 10 keeps its panel off screen
    rig.showSpace(2, 20, true); // display 2 shows a full-screen window
    rig.clock.advance(1);
    QCOMPARE(rig.made.size(), 4); // 10 and 20 from the start, 11, display 2's full-screen dock
    FakeDockPanel* fullScreen = rig.made.last();
    QVERIFY(fullScreen->joinsAllSpaces);
    FakeDockPanel* shown = rig.current(0);
    QCOMPARE(rig.docks.dockPanels().size(), 1);
    QVERIFY(shown->tucked); // auto-hide, the pointer away

    rig.preferences.setDockPosition(Position::left);
    QCOMPARE(shown->edge, Position::bottom); // the layout waits for the setter to finish
    QCoreApplication::processEvents();
    for (const FakeDockPanel* panel : std::as_const(rig.made)) {
        if (panel->closed)
            continue;
        QCOMPARE(panel->edgeMoves, QList<Position>{Position::left});
    }

    // The panel on screen is held shown for 1.2 s (plus the hide delay) while it moves.
    rig.clock.advance(0.1);
    QVERIFY(!shown->tucked);
    rig.clock.advance(1.25);
    QVERIFY(!shown->tucked);
    rig.clock.advance(0.2);
    QVERIFY(shown->tucked);
}

void DockPanelsTest::desktopSwitchMakesAPanelAndSwitchingBackReusesIt()
{
    Rig rig;
    rig.docks.start();
    FakeDockPanel* firstPanel = rig.current(0);
    QVERIFY(firstPanel);

    rig.showSpace(1, 11);
    QCOMPARE(rig.made.size(), 2);
    FakeDockPanel* secondPanel = rig.current(0);
    QVERIFY(secondPanel != firstPanel);
    QVERIFY(!firstPanel->closed); // it stays on its own desktop

    rig.showSpace(1, 10);
    QCOMPARE(rig.current(0), firstPanel);
    QCOMPARE(rig.made.size(), 2);

    // A desktop that is gone takes its panel with it.
    rig.displaySpaces.answer->first().spaces = {10};
    rig.displaySpaces.reportChange();
    QVERIFY(secondPanel->closed && secondPanel->dropped);
    QVERIFY(!firstPanel->closed);

    // Desktops that can't be read prune nothing; no desktop is current, so no panel is.
    rig.displaySpaces.answer.reset();
    rig.displaySpaces.reportChange();
    QVERIFY(rig.docks.dockPanels().isEmpty());
    QVERIFY(!firstPanel->closed);
}

void DockPanelsTest::misplacedPanelIsRemadeAfterASecond()
{
    Rig rig;
    rig.docks.start();
    FakeDockPanel* panel = rig.current(0);

    // Seen back on its desktop in time, it stays; then nothing ticks any more.
    QVERIFY(!rig.docks.heartbeatRunning());
    panel->onActiveSpace = false;
    rig.displaySpaces.reportChange();
    QVERIFY(rig.docks.heartbeatRunning());
    rig.clock.advance(0.7);
    panel->onActiveSpace = true;
    rig.clock.advance(0.6);
    QVERIFY(!rig.docks.heartbeatRunning());
    panel->onActiveSpace = false;
    rig.displaySpaces.reportChange();
    rig.clock.advance(0.9);
    QVERIFY(!panel->closed);
    QCOMPARE(rig.made.size(), 1);

    // Off it for more than a second (noticed by a layout check every half second), it is
    // closed and made again.
    rig.clock.advance(1.2);
    QVERIFY(panel->closed && panel->dropped);
    QCOMPARE(rig.made.size(), 2);
    QCOMPARE(rig.current(0), rig.made.last());
    QVERIFY(rig.made.last()->orderedFront);
    QVERIFY(!rig.docks.heartbeatRunning());
}

void DockPanelsTest::panelTucksAfterItWasLastNeeded_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::newRow("animated") << false;
    QTest::newRow("reduce motion") << true;
}

void DockPanelsTest::panelTucksAfterItWasLastNeeded()
{
    QFETCH(bool, reduceMotion);
    Rig rig;
    rig.screens.reducesMotion = reduceMotion;
    rig.preferences.setAutoHide(true);
    rig.docks.start();
    FakeDockPanel* panel = rig.current(0);
    panel->glass = QRectF(440, 700, 400, 80);
    // The panel itself follows the desktop's setting too (its edge moves).
    const DockPanel* handle = rig.docks.dockPanels().value(0);
    QVERIFY(handle->reduceMotion);
    QCOMPARE(handle->reduceMotion(), reduceMotion);
    const QPointF onTheGlass(640, 740);
    const QPointF nearTheGlass(640, 695); // within the 8-point hover margin

    rig.screens.pointerAt = onTheGlass;
    rig.clock.advance(2);
    QVERIFY(!panel->tucked);

    // A pointer that comes back within the hide delay keeps it shown.
    rig.screens.pointerAt = away;
    rig.clock.advance(0.15);
    rig.screens.pointerAt = nearTheGlass;
    rig.clock.advance(1);
    QVERIFY(panel->tucks.isEmpty());

    rig.screens.pointerAt = away;
    rig.clock.advance(0.2);
    QVERIFY(!panel->tucked);
    rig.clock.advance(0.1); // 0.25 s and at most one heartbeat
    QCOMPARE(panel->tucks, (QList<Tuck>{Tuck{true, !reduceMotion}}));

    // A tucked panel has no hover zone: only a push brings it back.
    rig.screens.pointerAt = onTheGlass;
    rig.clock.advance(1);
    QVERIFY(panel->tucked);

    // Auto-hide off shows it and keeps it shown.
    rig.preferences.setAutoHide(false);
    rig.screens.pointerAt = away;
    rig.clock.advance(1);
    QCOMPARE(panel->tucks, (QList<Tuck>{Tuck{true, !reduceMotion}, Tuck{false, !reduceMotion}}));
}

void DockPanelsTest::edgeBand_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<bool>("pushed");

    QTest::newRow("bottom row") << Position::bottom << false << QPointF(600, 799) << true;
    QTest::newRow("one row up") << Position::bottom << false << QPointF(600, 798) << true;
    QTest::newRow("two rows up") << Position::bottom << false << QPointF(600, 797) << false;
    QTest::newRow("replaced: five rows") << Position::bottom << true << QPointF(600, 795) << true;
    QTest::newRow("replaced: six up") << Position::bottom << true << QPointF(600, 794) << false;
    QTest::newRow("left") << Position::left << false << QPointF(1, 400) << true;
    QTest::newRow("left, too far in") << Position::left << false << QPointF(2, 400) << false;
    QTest::newRow("right") << Position::right << false << QPointF(1278, 400) << true;
    QTest::newRow("right, too far in") << Position::right << false << QPointF(1277, 400) << false;
    QTest::newRow("bottom edge of the wrong side")
        << Position::left << false << QPointF(600, 799) << false;
}

void DockPanelsTest::edgeBand()
{
    QFETCH(Position, position);
    QFETCH(bool, replaced);
    QFETCH(QPointF, pointer);
    QFETCH(bool, pushed);
    Rig rig;
    rig.preferences.setAutoHide(true);
    rig.preferences.setDockPosition(position);
    rig.replacement.set(replaced);
    QCOMPARE(rig.replacement.isOn(), replaced);
    rig.screens.pointerAt = pointer;
    rig.docks.updateAutoHide();
    QCOMPARE(rig.docks.pushed(1u, 0), pushed);

    // With nothing that follows the pointer, the tick does not look for it.
    rig.preferences.setAutoHide(false);
    rig.docks.updateAutoHide();
    QVERIFY(!rig.docks.pushed(1u, 0));
    QVERIFY(!rig.docks.pushed(std::nullopt, 0));
    QVERIFY(!rig.docks.pushed(2u, 0));
}

void DockPanelsTest::pushShowsTheTuckedPanelOnThatDisplayOnly()
{
    Rig rig({first, second});
    rig.preferences.setDockDisplay(DockDisplay::all);
    rig.preferences.setAutoHide(true);
    rig.docks.start();
    rig.clock.advance(1);
    FakeDockPanel* left = rig.current(0);
    FakeDockPanel* right = rig.current(1);
    QVERIFY(left->tucked && right->tucked);

    rig.screens.pointerAt = QPointF(2000, 1079); // display 2's bottom row
    rig.clock.advance(0.15);
    QVERIFY(right->tucked);
    QVERIFY(!rig.docks.pushed(2u, 0.2));
    rig.clock.advance(0.15); // 0.2 s and at most one heartbeat
    QVERIFY(rig.docks.pushed(2u, 0.2));
    QVERIFY(!right->tucked);
    QVERIFY(left->tucked);

    // Leaving the edge ends the push; the panel tucks after the hide delay.
    rig.screens.pointerAt = QPointF(2000, 500);
    rig.clock.advance(0.05);
    QVERIFY(!rig.docks.pushed(2u, 0));
    rig.clock.advance(0.3);
    QVERIFY(right->tucked);
}

void DockPanelsTest::activeDisplayFollowsTheFrontWindowAndAPush()
{
    Rig rig({first, second});
    rig.preferences.setDockDisplay(DockDisplay::active);
    rig.windows.windows = QList<OnScreenWindows::Window>{{42, 0, QRectF(1500, 100, 800, 600)}};
    rig.windows.answersAtOnce = false;
    rig.docks.start();
    QCOMPARE(rig.targets(), (QList<std::optional<quint32>>{1u}));

    rig.windows.answer(); // the first window check
    rig.windows.answersAtOnce = true;
    QCOMPARE(rig.docks.activeScreenID(), std::optional<quint32>(2));
    QCOMPARE(rig.targets(), (QList<std::optional<quint32>>{2u}));
    QVERIFY(!rig.docks.desktopShowing());

    // Moving the window within its display changes nothing.
    rig.windows.windows = QList<OnScreenWindows::Window>{{42, 0, QRectF(2500, 300, 400, 400)}};
    rig.windows.reportChange();
    rig.clock.advance(0.5);
    QCOMPARE(rig.windows.reads, 2);
    QCOMPARE(rig.made.size(), 2);

    // With no window to follow, a push at display 1's edge held 0.2 s moves the dock there.
    rig.windows.windows = QList<OnScreenWindows::Window>{};
    rig.windows.reportChange();
    rig.screens.pointerAt = QPointF(600, 799);
    rig.clock.advance(0.15);
    QCOMPARE(rig.docks.activeScreenID(), std::optional<quint32>(2));
    rig.clock.advance(0.15);
    QCOMPARE(rig.docks.activeScreenID(), std::optional<quint32>(1));
    QCOMPARE(rig.targets(), (QList<std::optional<quint32>>{1u}));

    // A centre on no screen leaves the active display as it is.
    rig.docks.updateActiveScreen(QPointF(-500, -500));
    QCOMPARE(rig.docks.activeScreenID(), std::optional<quint32>(1));
}

void DockPanelsTest::fullScreenDisplayGetsATuckedDockOfItsOwn()
{
    Rig rig;
    rig.showSpace(1, 10, true);
    rig.docks.start();
    QVERIFY(rig.docks.dockPanels().isEmpty());
    QCOMPARE(rig.docks.fullScreenDisplays(), QSet<quint32>{1});

    rig.clock.advance(0.05);
    QCOMPARE(rig.made.size(), 1);
    FakeDockPanel* dock = rig.made.first();
    QVERIFY(dock->joinsAllSpaces);
    QCOMPARE(dock->target, std::optional<quint32>(1));
    QVERIFY(dock->orderedFront);
    QCOMPARE(dock->tucks, (QList<Tuck>{Tuck{true, false}}));

    // Desktop showing and auto-hide don't count for it; the pointer coming up to it does.
    dock->glass = QRectF(440, 700, 400, 80);
    rig.preferences.setAutoHide(false);
    rig.screens.pointerAt = QPointF(300, 799);
    rig.clock.advance(0.1);
    QVERIFY(!dock->tucked);

    // The display leaves full screen: its dock goes at once, and the display's own panel takes
    // its place.
    rig.showSpace(1, 10, false);
    QVERIFY(dock->closed && dock->dropped);
    QCOMPARE(rig.docks.dockPanels().size(), 1);
    QVERIFY(!rig.current(0)->joinsAllSpaces);
}

// Whatever comes and goes full screen, one dock window stands on the edge of a display: a
// full-screen dock left behind, even tucked, covers the dock's place (black without a compositor).
void DockPanelsTest::oneDockWindowPerEdgeAndDisplay()
{
    Rig rig({first, second});
    rig.preferences.setDockDisplay(DockDisplay::all);
    rig.docks.start();
    const auto open = [&rig](quint32 display) {
        int count = 0;
        for (const FakeDockPanel* panel : std::as_const(rig.made))
            count += !panel->closed && panel->target == display;
        return count;
    };
    QCOMPARE(open(1), 1);
    QCOMPARE(open(2), 1);

    for (int round = 0; round < 2; ++round) {
        rig.showSpace(1, 10, true);
        rig.clock.advance(0.1);
        QCOMPARE(open(1), 1);
        QVERIFY(rig.made.last()->joinsAllSpaces && !rig.made.last()->closed);
        QCOMPARE(open(2), 1);

        rig.showSpace(1, 10, false);
        rig.clock.advance(0.5);
        QCOMPARE(open(1), 1);
        QCOMPARE(open(2), 1);
        QCOMPARE(rig.targets(), (QList<std::optional<quint32>>{1u, 2u}));
        QVERIFY(!rig.current(0)->tucked);
    }
}

// With the default settings (no auto-hide, the dock on the main display) nothing is timed: the
// heartbeat runs only while the pointer or a pending change needs it, then stops again.
void DockPanelsTest::heartbeatRunsOnlyWhileNeeded()
{
    Rig rig;
    rig.docks.start();
    QVERIFY(!rig.docks.heartbeatRunning());
    QVERIFY(!rig.windows.followed());

    // Auto-hide follows the pointer: the heartbeat ticks until it is off and the panel shown.
    rig.preferences.setAutoHide(true);
    QVERIFY(rig.docks.heartbeatRunning());
    rig.clock.advance(1);
    FakeDockPanel* panel = rig.current(0);
    QVERIFY(panel->tucked);
    panel->moving = true; // an edge move keeps the tucked state as it is
    rig.preferences.setAutoHide(false);
    rig.clock.advance(1);
    QVERIFY(panel->tucked);
    QVERIFY(rig.docks.heartbeatRunning());
    panel->moving = false;
    rig.clock.advance(0.05);
    QVERIFY(!panel->tucked);
    QVERIFY(!rig.docks.heartbeatRunning());

    // A full-screen window: its dock follows the pointer until the window is gone, but not
    // while the screens are blanked (a screen saver's own window is one).
    rig.showSpace(1, 10, true);
    QVERIFY(rig.docks.heartbeatRunning());
    rig.docks.setScreensBlanked(true);
    QVERIFY(!rig.docks.heartbeatRunning());
    rig.showSpace(1, 11, true);
    QVERIFY(!rig.docks.heartbeatRunning());
    rig.docks.setScreensBlanked(false);
    QVERIFY(rig.docks.heartbeatRunning());
    rig.showSpace(1, 10, false);
    QVERIFY(!rig.docks.heartbeatRunning());

    // A dock that follows the active display reads the pointer and the front window.
    rig.preferences.setDockDisplay(DockDisplay::active);
    QVERIFY(rig.docks.heartbeatRunning());
    QVERIFY(rig.windows.followed());
    rig.preferences.setDockDisplay(DockDisplay::main);
    QVERIFY(!rig.docks.heartbeatRunning());
    QVERIFY(!rig.windows.followed());
}

void DockPanelsTest::heartbeatSlowsWhileEveryDockRests()
{
    Rig rig({first, second});
    rig.preferences.setDockDisplay(DockDisplay::all);
    rig.preferences.setAutoHide(true);
    rig.docks.start();
    FakeDockPanel* left = rig.current(0);
    FakeDockPanel* right = rig.current(1);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::timerInterval);

    // Both tucked, the pointer far from the bottom edge: ten ticks a second.
    rig.clock.advance(1);
    QVERIFY(left->tucked && right->tucked);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::restingInterval);

    // Near the edge it ticks at the full rate again, and a push is timed as before.
    rig.screens.pointerAt = QPointF(600, 650);
    rig.clock.advance(DockPanels::restingInterval);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::timerInterval);
    rig.screens.pointerAt = QPointF(600, 799);
    rig.clock.advance(0.15);
    QVERIFY(left->tucked);
    rig.clock.advance(0.15); // 0.2 s and at most one heartbeat
    QVERIFY(!left->tucked);
    QVERIFY(right->tucked);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::timerInterval);

    // A push straight from far away on the other display is seen at the next slow tick and
    // shows its dock at most a slow tick later than at the full rate.
    rig.screens.pointerAt = QPointF(2000, 300);
    rig.clock.advance(1);
    QVERIFY(left->tucked && right->tucked);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::restingInterval);
    rig.screens.pointerAt = QPointF(2000, 1079);
    rig.clock.advance(DockPanels::restingInterval + DockPanels::pushDelay
                      + DockPanels::timerInterval + 0.01);
    QVERIFY(!right->tucked);

    // A dock in the middle of its edge move keeps the full rate.
    rig.screens.pointerAt = QPointF(2000, 300);
    rig.clock.advance(1);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::restingInterval);
    left->moving = true;
    rig.clock.advance(DockPanels::restingInterval);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::timerInterval);
    left->moving = false;
}

// Where the system tells of the pointer's moves, docks resting tucked wait for the pointer
// instead of asking where it is: nothing is read while it rests, it is looked at the resting pace
// while it moves, a push at the edge is timed as before, and an alert brings the docks up
// without the pointer.
void DockPanelsTest::restingDocksWaitForThePointer()
{
    Rig rig({first, second});
    rig.screens.tellsActivity = true;
    rig.preferences.setDockDisplay(DockDisplay::all);
    rig.preferences.setAutoHide(true);
    rig.docks.start();
    FakeDockPanel* left = rig.current(0);
    FakeDockPanel* right = rig.current(1);

    rig.clock.advance(1);
    QVERIFY(left->tucked && right->tucked);
    QVERIFY(rig.docks.waitingForPointer());
    QVERIFY(rig.screens.awaitingActivity);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::waitingInterval);
    // The wait began within the last second: for a few seconds more nothing is read.
    const int reads = rig.screens.pointerReads;
    rig.clock.advance(DockPanels::waitingInterval - 2);
    QCOMPARE(rig.screens.pointerReads, reads);

    // A move far from the edge: one look a resting tick later, then it waits again.
    rig.screens.movePointer(QPointF(700, 300));
    QVERIFY(!rig.docks.waitingForPointer());
    rig.clock.advance(DockPanels::restingInterval + 0.01);
    QCOMPARE(rig.screens.pointerReads, reads + 1);
    QVERIFY(rig.docks.waitingForPointer());
    QVERIFY(rig.screens.awaitingActivity);

    // A push straight from far away shows its dock as the resting tick did.
    rig.screens.movePointer(QPointF(600, 799));
    rig.clock.advance(DockPanels::restingInterval + DockPanels::pushDelay
                      + DockPanels::timerInterval + 0.01);
    QVERIFY(!left->tucked);
    QVERIFY(right->tucked);
    QCOMPARE(rig.docks.heartbeatInterval(), DockPanels::timerInterval);

    // Away again and tucked: an alert shows every dock at once, the pointer still.
    rig.screens.movePointer(QPointF(700, 300));
    rig.clock.advance(1);
    QVERIFY(left->tucked && rig.docks.waitingForPointer());
    bool alert = true;
    rig.docks.cardBusy = [&alert] { return alert; };
    rig.docks.lookAgain();
    QVERIFY(!left->tucked && !right->tucked);
    alert = false;
    rig.clock.advance(1);
    QVERIFY(left->tucked && right->tucked);
    rig.docks.cardBusy = nullptr;
}

void DockPanelsTest::windowCheck_data()
{
    QTest::addColumn<std::optional<qint32>>("front");
    QTest::addColumn<std::optional<QList<OnScreenWindows::Window>>>("windows");
    QTest::addColumn<bool>("desktopShowing");

    const std::optional<QList<OnScreenWindows::Window>> big =
        QList<OnScreenWindows::Window>{{42, 0, QRectF(100, 100, 800, 600)}};
    const std::optional<QList<OnScreenWindows::Window>> small = QList<OnScreenWindows::Window>{
        {42, 0, QRectF(100, 100, 80, 600)}, {7, 0, QRectF(100, 100, 800, 600)}};
    QTest::newRow("front app with a window") << std::optional<qint32>(42) << big << false;
    QTest::newRow("front app without one") << std::optional<qint32>(42) << small << true;
    QTest::newRow("no list") << std::optional<qint32>(42)
                             << std::optional<QList<OnScreenWindows::Window>>() << true;
    QTest::newRow("no front app") << std::optional<qint32>() << big << true;
    QTest::newRow("Pelorin in front without a window")
        << std::optional<qint32>(7) << small << false;
}

void DockPanelsTest::windowCheck()
{
    QFETCH(std::optional<qint32>, front);
    QFETCH(std::optional<QList<OnScreenWindows::Window>>, windows);
    QFETCH(bool, desktopShowing);
    Rig rig;
    if (front)
        rig.bringToFront(*front);
    else
        rig.apps.clearFront();
    rig.windows.windows = windows;
    rig.preferences.setAutoHide(true);
    rig.docks.start();
    rig.clock.advance(1);
    QCOMPARE(rig.docks.desktopShowing(), desktopShowing);
    // The desktop showing keeps the dock up.
    QCOMPARE(rig.current(0)->tucked, !desktopShowing);
}

void DockPanelsTest::oneWindowCheckAtATime()
{
    Rig rig;
    rig.apps.clearFront();
    rig.windows.answersAtOnce = false;
    rig.docks.start();
    // Nothing reads the answer: the windows are neither followed nor read.
    rig.clock.advance(1);
    QCOMPARE(rig.windows.reads, 0);

    rig.preferences.setAutoHide(true);
    QVERIFY(rig.windows.followed());
    QCOMPARE(rig.windows.reads, 1);
    // Changes while a check is under way give one more check after it, not one each.
    rig.windows.reportChange();
    rig.windows.reportChange();
    rig.clock.advance(1);
    QCOMPARE(rig.windows.reads, 1);
    QVERIFY(!rig.docks.desktopShowing());

    rig.windows.answer();
    QVERIFY(rig.docks.desktopShowing()); // no front app
    QCOMPARE(rig.windows.reads, 2);
    rig.windows.answer();

    // Without changes nothing is read; a burst of them is read once, at most four times a second.
    rig.clock.advance(5);
    QCOMPARE(rig.windows.reads, 2);
    rig.windows.reportChange();
    QCOMPARE(rig.windows.reads, 3);
    rig.windows.answer();
    rig.windows.reportChange();
    rig.windows.reportChange();
    rig.clock.advance(0.2);
    QCOMPARE(rig.windows.reads, 3);
    rig.clock.advance(0.1);
    QCOMPARE(rig.windows.reads, 4);
    rig.windows.answer();

    rig.preferences.setAutoHide(false);
    QVERIFY(!rig.windows.followed());

    // An answer after the panels are gone reaches nothing.
    auto docks =
        std::make_unique<DockPanels>(rig.preferences, rig.replacement, rig.spaces, rig.engine,
                                     rig.screens, rig.windows, rig.apps, rig.clock, nullptr);
    docks->startWindowCheck();
    docks.reset();
    rig.windows.answer();
}

QTEST_MAIN(DockPanelsTest)
#include "DockPanelsTest.moc"

#pragma once

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Spaces.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/SpaceDock.h"
#include "Pelorin/UI/Windowing/DockPanel.h"
#include "Pelorin/Platform/ScreenInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

class DockReplacement;
class ModeEngine;
class OnScreenWindows;
class RunningApps;
class ScreenSource;

// The dock panels: which displays get one (the dock display setting), one panel per desktop and
// display that stays on its desktop, a full-screen dock in its place while a display shows a
// full-screen window (never both: one dock window per edge and display), the edge they stand on
// and which display counts as active; and the heartbeat that tucks and shows them (auto-hide, the
// pointer pushed at the edge, the cards and popovers that keep the dock up).
//
// Desktops, screens, settings and the front window are followed through their change signals.
// The heartbeat ticks thirty times a second only while the pointer matters (auto-hide, a dock
// that follows the active display, a full-screen dock) or a panel waits for something timed (a
// tucked panel waiting for its edge move to end, a panel seen off its desktop); otherwise it
// stops and nothing wakes the process. While every dock is tucked away and the pointer is far
// from the dock edge, the pointer can only bring a dock back by moving to the edge: the
// heartbeat waits for the pointer to move (where the system tells of that) and then looks at
// most ten times a second while it moves; where the system can't tell, it ticks ten times a
// second, each tick asking the X server where the pointer is. The front-window check
// follows the window list only while its answer is used (auto-hide, or a dock that follows the
// active display). Main thread only.
class DockPanels final : public QObject {
    Q_OBJECT
public:
    using MakeDockPanel = std::function<std::unique_ptr<DockPanel>(bool joinsAllSpaces)>;

    static constexpr double timerInterval = 1.0 / 30;
    static constexpr double timerTolerance = 1.0 / 150;
    // The heartbeat while every dock is tucked and the pointer lies farther than `restingReach`
    // from the dock edge of its display.
    static constexpr double restingInterval = 0.1;
    static constexpr double restingReach = 200;
    // The heartbeat while every dock rests and it waits for the pointer to move: a look now and
    // then for what comes without the pointer (a shortcut that opens a popover).
    static constexpr double waitingInterval = 5.0;
    // Points of the edge band that counts as pushing, while the system dock is replaced / not.
    static constexpr double replacedEdgeBand = 4;
    static constexpr double edgeBand = 1;
    static constexpr double pushDelay = 0.2;
    // At most one front-window check starts in this time, however fast the windows change.
    static constexpr double windowCheckInterval = 0.25;
    // How often the layout looks again while a panel is seen off its desktop.
    static constexpr double layoutCheckInterval = 0.5;
    static constexpr double hoverMargin = 8;
    static constexpr double hideDelay = 0.25;
    static constexpr double fullScreenHideDelay = 0.1;
    // How far beyond each end of a full-screen dock's bar the pointer counts as approaching it.
    static constexpr double approachReach = 200;
    // How long a panel may be seen off its desktop before it is made again.
    static constexpr double misplacedGrace = 1.0;
    // How long a panel on screen stays shown while it moves to another edge.
    static constexpr double edgeMoveHold = 1.2;

    DockPanels(Preferences& preferences, DockReplacement& dockReplacement, Spaces& spaces,
               ModeEngine& engine, ScreenSource& screens, OnScreenWindows& windows,
               RunningApps& runningApps, Clock& clock, MakeDockPanel makeDockPanel,
               QObject* parent = nullptr);
    ~DockPanels() override;

    // Whether a card of the dock is hovered or an alert of it showing; keeps every dock up.
    std::function<bool()> cardBusy;
    // Whether a popover of the app is open; keeps every dock up.
    std::function<bool()> popoverOpen;
    // Places the desktop widgets panel again after a screen's usable area changed.
    std::function<void()> repositionDesktopPanel;

    // The first layout, then following screens, desktops and the dock position; starts the
    // heartbeat.
    void start();

    // The screens that carry a dock, by the dock display setting.
    QList<ScreenInfo> dockScreens() const;
    // Makes, re-uses, re-makes and closes the panels for the dock screens' current desktops.
    void layoutDocks();
    // A new panel for the current desktop of `screen`, shown; the caller stores it under `key`.
    std::unique_ptr<DockPanel> makeSpaceDock(const ScreenInfo& screen, const SpaceDock& key);
    // The full-screen dock of display `id`, made tucked on first need; null only when no panel
    // could be made.
    DockPanel* fullScreenDock(const ScreenInfo& screen, quint32 id);
    // The displays whose current desktop shows a full-screen window.
    QSet<quint32> fullScreenDisplays() const;
    // Follows the front window's centre (nothing: no front window) to its display while the
    // dock goes to the active display.
    void updateActiveScreen(std::optional<QPointF> frontWindowCenter);
    // Lays the docks out again whenever the dock position changes.
    void watchDockPosition();
    // Makes sure the heartbeat runs while something needs it, and stops it otherwise.
    void scheduleDockTimer();
    // Whether the heartbeat ticks now.
    bool heartbeatRunning() const { return bool(m_autoHideTimer); }
    // Seconds between heartbeats while it runs.
    double heartbeatInterval() const { return m_heartbeatInterval; }
    // While the screens are blanked nobody points at a dock: the heartbeat rests, and the docks
    // are looked at again once the screens wake.
    void setScreensBlanked(bool blanked);
    // One heartbeat.
    void updateAutoHide();
    // One heartbeat now if the heartbeat waits for the pointer: something that keeps the docks
    // up (an alert, a gate) came without it.
    void lookAgain();
    // Whether the heartbeat waits for the pointer to move.
    bool waitingForPointer() const { return m_waitingForPointer; }
    // Whether the pointer has rested at the dock edge of `display` for at least `seconds`.
    bool pushed(std::optional<quint32> display, double seconds) const;
    // Starts one front-window check; while one is under way, one more follows it.
    void startWindowCheck();
    // Whether the window list is followed for the front-window check.
    bool followsWindows() const { return m_followingWindows; }

    // The panels of the dock screens' current desktops, in the order of `dockScreens()`.
    const QList<DockPanel*>& dockPanels() const { return m_dockPanels; }
    // Places every dock panel (and the desktop widgets panel) again.
    void repositionAll();

    std::optional<quint32> activeScreenID() const { return m_activeScreenID; }
    // The result of the last front-window check: the front app shows no window.
    bool desktopShowing() const { return m_desktopShowing; }

    // Looks at the desktop again soon (an app came to the front).
    void lookAtDesktopAgain();

private:
    struct EdgePush {
        quint32 display = 0;
        double since = 0;
    };

    std::unique_ptr<DockPanel> makeDockPanel(bool joinsAllSpaces);
    // Takes a panel off screen and forgets when it was last needed; its owner drops it.
    void retire(DockPanel& panel);
    // Reads the desktops again and lays the docks out when they changed; places the panels
    // again when a screen's usable area changed; then one heartbeat.
    void refresh();
    // The pointer matters to auto-hide, to a dock that follows the active display and to
    // full-screen docks.
    bool pointerMatters() const;
    bool heartbeatNeeded() const;
    // Every dock tucked and still, and the pointer far from the dock edge: the slow heartbeat.
    bool resting() const;
    // The front-window check's answer is read by auto-hide and by a dock that follows the
    // active display.
    bool windowCheckNeeded() const;
    // Starts or stops following the window list as the settings need it.
    void followWindows();
    // The window list may have changed: a check now, or once the last one is old enough.
    void windowsChanged();
    void updateDockPanel(DockPanel& panel, double now, const QPointF& pointer, bool keptUp);
    void updateFullScreenDock(const ScreenInfo& screen, quint32 display, double now,
                              const QPointF& pointer, bool keptUp);
    double lastNeeded(const DockPanel& panel) const;

    Preferences& m_preferences;
    DockReplacement& m_dockReplacement;
    Spaces& m_spaces;
    ModeEngine& m_engine;
    ScreenSource& m_screens;
    OnScreenWindows& m_windows;
    RunningApps& m_runningApps;
    Clock& m_clock;
    MakeDockPanel m_makeDockPanel;

    QList<DockPanel*> m_dockPanels;
    std::unordered_map<SpaceDock, std::unique_ptr<DockPanel>> m_spaceDocks;
    QHash<SpaceDock, double> m_misplacedSince;
    std::map<quint32, std::unique_ptr<DockPanel>> m_fullScreenDocks;
    std::optional<quint32> m_activeScreenID;

    // Times are on the clock's continuous time, so a change of the wall clock stops no check.
    Clock::Handle m_autoHideTimer;
    double m_heartbeatInterval = timerInterval;
    bool m_waitingForPointer = false;
    // The pointer, at the last heartbeat, lay farther than `restingReach` from the dock edge.
    bool m_pointerFar = false;
    bool m_screensBlanked = false;
    std::optional<EdgePush> m_edgePush;
    double m_lastDesktopCheck;
    double m_lastLayoutCheck;
    Clock::Handle m_windowCheckTimer;
    bool m_windowCheckDue = false;
    bool m_windowCheckAgain = false;
    bool m_followingWindows = false;
    QHash<quint32, Spaces::Current> m_currentSpaces;
    QList<QRectF> m_lastVisibleFrames;
    QHash<const DockPanel*, double> m_dockLastNeeded;
    bool m_desktopShowing = false;
    bool m_windowCheckRunning = false;
    QMetaObject::Connection m_dockPositionWatch;
};

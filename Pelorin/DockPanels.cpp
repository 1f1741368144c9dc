#include "Pelorin/DockPanels.h"

#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/OnScreenWindows.h"
#include "Pelorin/Platform/RunningApps.h"
#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/WindowCheck.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr double distantPast = -std::numeric_limits<double>::infinity();

using Position = Preferences::DockPosition;

// A point inside a rectangle, its far edges excluded, as a pointer on a screen's last row or
// column is still on that screen and not on the next.
bool inside(const QRectF& rect, const QPointF& point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

QRectF grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

// How far the pointer is from the dock edge of `frame`: 0 on its outermost row or column.
double fromEdge(const QRectF& frame, const QPointF& p, Position position)
{
    switch (position) {
    case Position::bottom:
        return frame.bottom() - 1 - p.y();
    case Position::left:
        return p.x() - frame.left();
    case Position::right:
        return frame.right() - 1 - p.x();
    }
    return 0;
}

// Whether the pointer is in the band along the dock edge of `frame`: the outermost row or column
// and `band` more inside it, at every edge alike.
bool atEdge(const QRectF& frame, const QPointF& p, Position position, double band)
{
    return fromEdge(frame, p, position) <= band;
}

// Where the pointer counts as coming up to a full-screen dock: its bar and a reach beyond both
// ends, from the screen's edge to a little past the bar's inner side.
QRectF approachZone(const QRectF& glass, const QRectF& frame, Position position)
{
    const double reach = DockPanels::approachReach;
    const double margin = DockPanels::hoverMargin;
    switch (position) {
    case Position::bottom: {
        const double top = glass.top() - margin;
        return QRectF(glass.left() - reach, top, glass.width() + 2 * reach, frame.bottom() - top);
    }
    case Position::left: {
        const double right = glass.right() + margin;
        return QRectF(frame.left(), glass.top() - reach, right - frame.left(),
                      glass.height() + 2 * reach);
    }
    case Position::right: {
        const double left = glass.left() - margin;
        return QRectF(left, glass.top() - reach, frame.right() - left, glass.height() + 2 * reach);
    }
    }
    return {};
}

} // namespace

DockPanels::DockPanels(Preferences& preferences, DockReplacement& dockReplacement, Spaces& spaces,
                       ModeEngine& engine, ScreenSource& screens, OnScreenWindows& windows,
                       RunningApps& runningApps, Clock& clock, MakeDockPanel makeDockPanel,
                       QObject* parent)
    : QObject(parent),
      m_preferences(preferences),
      m_dockReplacement(dockReplacement),
      m_spaces(spaces),
      m_engine(engine),
      m_screens(screens),
      m_windows(windows),
      m_runningApps(runningApps),
      m_clock(clock),
      m_makeDockPanel(std::move(makeDockPanel)),
      m_lastDesktopCheck(distantPast),
      m_lastLayoutCheck(distantPast)
{
}

DockPanels::~DockPanels()
{
    if (m_followingWindows)
        m_windows.follow(nullptr);
}

void DockPanels::start()
{
    m_currentSpaces = m_spaces.current();
    layoutDocks();
    for (const ScreenInfo& screen : m_screens.screens())
        m_lastVisibleFrames.append(screen.visibleFrame);
    connect(&m_screens, &ScreenSource::screensChanged, this, &DockPanels::refresh);
    connect(&m_spaces, &Spaces::activeSpaceChanged, this, &DockPanels::refresh);
    // What the periodic layout check used to pick up, now taken from the changes themselves.
    connect(&m_preferences, &Preferences::dockDisplayChanged, this, [this] {
        layoutDocks();
        followWindows();
        updateAutoHide();
    });
    connect(&m_preferences, &Preferences::autoHideChanged, this, [this] {
        for (const auto& [key, panel] : m_spaceDocks)
            panel->setReservesEdge(!m_preferences.autoHide());
        followWindows();
        updateAutoHide();
    });
    connect(&m_dockReplacement, &DockReplacement::isOnChanged, this, [this] {
        layoutDocks();
        updateAutoHide();
    });
    // A gate asks for the dock whether the pointer moves or not.
    connect(&m_engine, &ModeEngine::pendingChanged, this, &DockPanels::lookAgain);
    // The pointer moved while the heartbeat waited for it: it looks at the resting pace until the
    // pointer rests again far from the edge.
    connect(&m_screens, &ScreenSource::pointerActed, this, [this] {
        if (!std::exchange(m_waitingForPointer, false))
            return;
        m_heartbeatInterval = restingInterval;
        m_autoHideTimer = m_clock.every(
            restingInterval, [this] { updateAutoHide(); }, timerTolerance);
    });
    watchDockPosition();
    followWindows();
    scheduleDockTimer();
}

void DockPanels::lookAgain()
{
    if (m_waitingForPointer)
        updateAutoHide();
}

void DockPanels::lookAtDesktopAgain()
{
    if (m_followingWindows)
        windowsChanged();
}

void DockPanels::refresh()
{
    m_currentSpaces = m_spaces.current();
    m_lastLayoutCheck = m_clock.uptime();
    layoutDocks();
    QList<QRectF> visibleFrames;
    for (const ScreenInfo& screen : m_screens.screens())
        visibleFrames.append(screen.visibleFrame);
    if (visibleFrames != m_lastVisibleFrames) {
        m_lastVisibleFrames = visibleFrames;
        repositionAll();
    }
    updateAutoHide();
}

bool DockPanels::pointerMatters() const
{
    return m_preferences.autoHide()
        || m_preferences.dockDisplay() == Preferences::DockDisplay::active
        || !fullScreenDisplays().isEmpty();
}

void DockPanels::setScreensBlanked(bool blanked)
{
    if (blanked == m_screensBlanked)
        return;
    m_screensBlanked = blanked;
    if (blanked)
        scheduleDockTimer();
    else
        updateAutoHide();
}

bool DockPanels::heartbeatNeeded() const
{
    if (m_screensBlanked)
        return false;
    if (pointerMatters() || !m_misplacedSince.isEmpty())
        return true;
    // Without auto-hide a tucked panel is shown once its edge move is over; a full-screen dock
    // left shown is tucked at once.
    for (const DockPanel* panel : m_dockPanels) {
        if (panel->isTucked())
            return true;
    }
    for (const auto& [display, panel] : m_fullScreenDocks) {
        if (!panel->isTucked())
            return true;
    }
    return false;
}

bool DockPanels::windowCheckNeeded() const
{
    return m_preferences.autoHide()
        || m_preferences.dockDisplay() == Preferences::DockDisplay::active;
}

void DockPanels::followWindows()
{
    const bool needed = windowCheckNeeded();
    if (needed == m_followingWindows)
        return;
    m_followingWindows = needed;
    if (!needed) {
        m_windows.follow(nullptr);
        m_windowCheckTimer.reset();
        m_windowCheckDue = false;
        m_windowCheckAgain = false;
        m_desktopShowing = false; // a later check tells afresh
        return;
    }
    const QPointer<DockPanels> self(this);
    m_windows.follow([self] {
        if (self)
            self->windowsChanged();
    });
    windowsChanged();
}

void DockPanels::windowsChanged()
{
    if (m_windowCheckDue)
        return;
    // However fast the windows change (a window dragged across the screen), the list is read at
    // most four times a second, as often as the check used to poll it.
    const double wait = m_lastDesktopCheck + windowCheckInterval - m_clock.uptime();
    if (wait <= 0) {
        startWindowCheck();
        return;
    }
    m_windowCheckDue = true;
    m_windowCheckTimer = m_clock.after(wait, [this] {
        m_windowCheckDue = false;
        startWindowCheck();
    });
}

QList<ScreenInfo> DockPanels::dockScreens() const
{
    const QList<ScreenInfo> screens = m_screens.screens();
    if (screens.isEmpty())
        return {};
    switch (m_preferences.dockDisplay()) {
    case Preferences::DockDisplay::main:
        return {screens.first()};
    case Preferences::DockDisplay::active:
        // A screen without an id matches only while no display is active.
        for (const ScreenInfo& screen : screens) {
            if (screen.displayID == m_activeScreenID)
                return {screen};
        }
        return {screens.first()};
    case Preferences::DockDisplay::all:
        return screens;
    }
    return {};
}

std::unique_ptr<DockPanel> DockPanels::makeDockPanel(bool joinsAllSpaces)
{
    std::unique_ptr<DockPanel> panel = m_makeDockPanel ? m_makeDockPanel(joinsAllSpaces) : nullptr;
    if (panel)
        panel->reduceMotion = [&screens = m_screens] { return screens.reduceMotion(); };
    return panel;
}

void DockPanels::retire(DockPanel& panel)
{
    m_dockLastNeeded.remove(&panel);
    panel.close();
}

std::unique_ptr<DockPanel> DockPanels::makeSpaceDock(const ScreenInfo& screen, const SpaceDock&)
{
    // Not joining every desktop, the panel stays on the one it is first shown on: the display's
    // current one, now.
    std::unique_ptr<DockPanel> panel = makeDockPanel(false);
    if (!panel)
        return nullptr;
    panel->setTargetDisplay(screen.displayID);
    panel->reposition();
    m_dockLastNeeded.insert(panel.get(), m_clock.uptime());
    panel->orderFrontRegardless();
    return panel;
}

void DockPanels::layoutDocks()
{
    const double now = m_clock.uptime();
    const QList<ScreenInfo> screens = dockScreens();
    QSet<quint32> wanted;
    for (const ScreenInfo& screen : screens) {
        if (screen.displayID)
            wanted.insert(*screen.displayID);
    }

    QList<DockPanel*> current;
    QSet<SpaceDock> currentKeys;
    for (const ScreenInfo& screen : screens) {
        if (!screen.displayID)
            continue;
        const auto space = m_currentSpaces.constFind(*screen.displayID);
        if (space == m_currentSpaces.constEnd())
            continue;
        const SpaceDock key{space->id, *screen.displayID};
        // A full-screen desktop is served by the display's full-screen dock alone. Where a
        // full-screen window shares its desktop with the others (the window manager's desktops
        // here), that desktop's panel goes meanwhile, so that one dock window stands on the edge.
        if (space->isFullScreen) {
            const auto shared = m_spaceDocks.find(key);
            if (shared != m_spaceDocks.end()) {
                retire(*shared->second);
                m_misplacedSince.remove(key);
                m_spaceDocks.erase(shared);
            }
            continue;
        }
        auto found = m_spaceDocks.find(key);
        if (found == m_spaceDocks.end()) {
            std::unique_ptr<DockPanel> panel = makeSpaceDock(screen, key);
            if (!panel)
                continue;
            found = m_spaceDocks.emplace(key, std::move(panel)).first;
        } else if (found->second->isOnActiveSpace()) {
            m_misplacedSince.remove(key);
        } else {
            const double since = m_misplacedSince.value(key, now);
            if (now - since > misplacedGrace) {
                m_misplacedSince.remove(key);
                retire(*found->second);
                std::unique_ptr<DockPanel> panel = makeSpaceDock(screen, key);
                if (!panel) {
                    m_spaceDocks.erase(found);
                    continue;
                }
                found->second = std::move(panel);
            } else if (!m_misplacedSince.contains(key)) {
                m_misplacedSince.insert(key, now);
            }
        }
        current.append(found->second.get());
        currentKeys.insert(key);
    }

    // Panels of displays without a dock, and of desktops that are gone. No desktops at all
    // (they couldn't be read) prunes by display only. A desktop a dock screen shows now exists,
    // whatever the list says, so its panel stays.
    const QSet<quint64> all = m_spaces.all();
    for (auto it = m_spaceDocks.begin(); it != m_spaceDocks.end();) {
        const SpaceDock& key = it->first;
        const bool stays = currentKeys.contains(key)
            || (wanted.contains(key.display) && (all.isEmpty() || all.contains(key.space)));
        if (stays) {
            ++it;
            continue;
        }
        retire(*it->second);
        m_misplacedSince.remove(key);
        it = m_spaceDocks.erase(it);
    }
    // A full-screen dock lives while its display shows a full-screen window: once that is gone
    // the display's own panel stands there again, and a dock window left behind, even tucked,
    // would cover its place (black without a compositor).
    const QSet<quint32> fullScreen = fullScreenDisplays();
    for (auto it = m_fullScreenDocks.begin(); it != m_fullScreenDocks.end();) {
        if (wanted.contains(it->first) && fullScreen.contains(it->first)) {
            ++it;
            continue;
        }
        retire(*it->second);
        it = m_fullScreenDocks.erase(it);
    }

    m_dockPanels = current;

    const bool hugs = m_dockReplacement.isOn();
    for (const auto& [key, panel] : m_spaceDocks) {
        // An always-shown dock keeps its strip of the edge; one that hides keeps none.
        panel->setReservesEdge(!m_preferences.autoHide());
        if (panel->hugsScreenEdge() == hugs)
            continue;
        panel->setHugsScreenEdge(hugs);
        panel->reposition();
    }

    // Every panel moves to the new edge; those on screen stay shown while they move.
    const Position position = m_preferences.dockPosition();
    const auto moveEdge = [&](DockPanel& panel) {
        if (panel.dockEdge() == position)
            return;
        if (m_dockPanels.contains(&panel))
            m_dockLastNeeded.insert(&panel, now + edgeMoveHold);
        panel.setDockEdge(position);
    };
    for (const auto& [key, panel] : m_spaceDocks)
        moveEdge(*panel);
    for (const auto& [display, panel] : m_fullScreenDocks)
        moveEdge(*panel);
}

DockPanel* DockPanels::fullScreenDock(const ScreenInfo& screen, quint32 id)
{
    const auto found = m_fullScreenDocks.find(id);
    if (found != m_fullScreenDocks.end())
        return found->second.get();
    std::unique_ptr<DockPanel> panel = makeDockPanel(true);
    if (!panel)
        return nullptr;
    panel->setTargetDisplay(screen.displayID);
    panel->reposition();
    // Hidden until the heartbeat shows it.
    if (!panel->isTucked() && !panel->movingEdge())
        panel->setTucked(true, false);
    panel->orderFrontRegardless();
    DockPanel* made = panel.get();
    m_fullScreenDocks.emplace(id, std::move(panel));
    return made;
}

QSet<quint32> DockPanels::fullScreenDisplays() const
{
    QSet<quint32> displays;
    for (auto it = m_currentSpaces.constBegin(); it != m_currentSpaces.constEnd(); ++it) {
        if (it->isFullScreen)
            displays.insert(it.key());
    }
    return displays;
}

void DockPanels::updateActiveScreen(std::optional<QPointF> frontWindowCenter)
{
    if (!frontWindowCenter || m_preferences.dockDisplay() != Preferences::DockDisplay::active)
        return;
    // Window frames and screens share Qt's top-left coordinates: no flip.
    for (const ScreenInfo& screen : m_screens.screens()) {
        if (!inside(screen.frame, *frontWindowCenter))
            continue;
        const std::optional<quint32> previous = m_activeScreenID;
        m_activeScreenID = screen.displayID;
        if (m_activeScreenID != previous)
            layoutDocks();
        return;
    }
}

void DockPanels::watchDockPosition()
{
    if (m_dockPositionWatch)
        return;
    // Queued, so the layout runs once the new position is in place and outside the setter.
    m_dockPositionWatch = connect(&m_preferences, &Preferences::dockPositionChanged, this,
                                  &DockPanels::layoutDocks, Qt::QueuedConnection);
}

bool DockPanels::resting() const
{
    if (!m_pointerFar || m_edgePush || !m_misplacedSince.isEmpty() || !m_fullScreenDocks.empty()
        || m_dockPanels.isEmpty())
        return false;
    return std::all_of(m_dockPanels.cbegin(), m_dockPanels.cend(), [](const DockPanel* panel) {
        return panel->isTucked() && !panel->movingEdge();
    });
}

void DockPanels::scheduleDockTimer()
{
    if (!heartbeatNeeded()) {
        m_autoHideTimer.reset();
        m_waitingForPointer = false;
        return;
    }
    const bool rest = resting();
    m_waitingForPointer = rest && m_screens.awaitPointerActivity();
    const double interval = m_waitingForPointer ? waitingInterval
        : rest                                  ? restingInterval
                                                : timerInterval;
    if (m_autoHideTimer && interval == m_heartbeatInterval)
        return;
    m_heartbeatInterval = interval;
    m_autoHideTimer = m_clock.every(
        interval, [this] { updateAutoHide(); }, timerTolerance);
}

bool DockPanels::pushed(std::optional<quint32> display, double seconds) const
{
    if (!m_edgePush || !display || m_edgePush->display != *display)
        return false;
    return m_clock.uptime() - m_edgePush->since >= seconds;
}

double DockPanels::lastNeeded(const DockPanel& panel) const
{
    return m_dockLastNeeded.value(&panel, distantPast);
}

void DockPanels::updateAutoHide()
{
    const double now = m_clock.uptime();
    const bool replaced = m_dockReplacement.isOn();
    const Position position = m_preferences.dockPosition();
    const QSet<quint32> fullScreen = fullScreenDisplays();
    // Where the pointer is matters only to auto-hide, to a dock that follows the active display
    // and to full-screen docks; otherwise the tick asks the X server nothing.
    const bool pointerMatters = m_preferences.autoHide()
        || m_preferences.dockDisplay() == Preferences::DockDisplay::active || !fullScreen.isEmpty();
    const QPointF pointer = pointerMatters ? m_screens.pointer() : QPointF();

    // The pointer at the dock edge of a display, and since when.
    std::optional<quint32> pushedDisplay;
    std::optional<bool> far;
    for (const ScreenInfo& screen : pointerMatters ? m_screens.screens() : QList<ScreenInfo>()) {
        if (!inside(screen.frame, pointer))
            continue;
        if (!far)
            far = fromEdge(screen.frame, pointer, position) > restingReach;
        if (atEdge(screen.frame, pointer, position, replaced ? replacedEdgeBand : edgeBand)) {
            pushedDisplay = screen.displayID;
            break;
        }
    }
    m_pointerFar = far.value_or(false);
    if (!pushedDisplay)
        m_edgePush.reset();
    else if (!m_edgePush || m_edgePush->display != *pushedDisplay)
        m_edgePush = EdgePush{*pushedDisplay, now};

    // The dock follows a push to another display.
    if (m_preferences.dockDisplay() == Preferences::DockDisplay::active && pushedDisplay
        && pushedDisplay != m_activeScreenID && pushed(pushedDisplay, pushDelay)) {
        m_activeScreenID = pushedDisplay;
        layoutDocks();
    }

    // Desktops and screens are followed through their signals (`refresh`); while a panel is
    // seen off its desktop, the layout looks again twice a second until it is back or made anew
    // after a second.
    if (!m_misplacedSince.isEmpty() && now - m_lastLayoutCheck >= layoutCheckInterval) {
        m_lastLayoutCheck = now;
        layoutDocks();
    }

    // What keeps every dock up; asked only where it counts (auto-hide, full-screen docks).
    const bool keptUpCounts = m_preferences.autoHide() || !fullScreen.isEmpty();
    const bool keptUp =
        keptUpCounts && ((popoverOpen && popoverOpen()) || (cardBusy && cardBusy()));

    const QList<DockPanel*> panels = m_dockPanels;
    for (DockPanel* panel : panels)
        updateDockPanel(*panel, now, pointer, keptUp);

    if (!fullScreen.isEmpty()) {
        for (const ScreenInfo& screen : dockScreens()) {
            if (screen.displayID && fullScreen.contains(*screen.displayID))
                updateFullScreenDock(screen, *screen.displayID, now, pointer, keptUp);
        }
    }
    // A display that left its full-screen desktop: its dock goes at once.
    for (const auto& [display, panel] : m_fullScreenDocks) {
        if (!fullScreen.contains(display) && !panel->isTucked() && !panel->movingEdge())
            panel->setTucked(true, false);
    }
    scheduleDockTimer();
}

void DockPanels::updateDockPanel(DockPanel& panel, double now, const QPointF& pointer, bool keptUp)
{
    const bool animated = !m_screens.reduceMotion();
    if (!m_preferences.autoHide()) {
        if (panel.isTucked() && !panel.movingEdge())
            panel.setTucked(false, animated);
        return;
    }
    const bool inZone =
        !panel.isTucked() && inside(grown(panel.glassFrame(), hoverMargin), pointer);
    const bool pushedHere = pushed(panel.targetDisplay(), pushDelay);
    const bool needed =
        inZone || keptUp || pushedHere || m_desktopShowing || m_engine.pending().has_value();
    if (needed)
        m_dockLastNeeded.insert(&panel, now);
    const bool tuck = now - lastNeeded(panel) > hideDelay;
    if (tuck != panel.isTucked() && !panel.movingEdge())
        panel.setTucked(tuck, animated);
}

void DockPanels::updateFullScreenDock(const ScreenInfo& screen, quint32 display, double now,
                                      const QPointF& pointer, bool keptUp)
{
    DockPanel* panel = fullScreenDock(screen, display);
    if (!panel)
        return;
    const bool replaced = m_dockReplacement.isOn();
    if (panel->hugsScreenEdge() != replaced) {
        panel->setHugsScreenEdge(replaced);
        panel->reposition();
    }
    const bool pushedThere = pushed(display, replaced ? pushDelay : 0);
    const QRectF glass = panel->glassFrame();
    bool needed;
    if (panel->isTucked())
        needed = pushedThere || keptUp;
    else if (inside(grown(glass, hoverMargin), pointer))
        needed = true;
    else if (replaced)
        needed = pushedThere || keptUp;
    else
        needed = inside(approachZone(glass, screen.frame, m_preferences.dockPosition()), pointer)
            || keptUp || pushedThere;
    if (needed)
        m_dockLastNeeded.insert(panel, now);
    panel->setTucked(now - lastNeeded(*panel) > fullScreenHideDelay, !m_screens.reduceMotion());
}

void DockPanels::repositionAll()
{
    for (const auto& [key, panel] : m_spaceDocks)
        panel->reposition();
    for (const auto& [display, panel] : m_fullScreenDocks)
        panel->reposition();
    if (repositionDesktopPanel)
        repositionDesktopPanel();
}

void DockPanels::startWindowCheck()
{
    if (m_windowCheckRunning) {
        m_windowCheckAgain = true;
        return;
    }
    m_windowCheckRunning = true;
    m_lastDesktopCheck = m_clock.uptime();
    const std::optional<RunningApps::App> front = m_runningApps.frontmostApplication();
    const std::optional<qint32> frontPid = front ? std::optional(front->pid) : std::nullopt;
    const qint32 ownPid = m_runningApps.currentProcess();
    const QPointer<DockPanels> self(this);
    m_windows.read([self, frontPid, ownPid](std::optional<QList<OnScreenWindows::Window>> list) {
        if (!self)
            return;
        // A list that can't be read counts as empty.
        bool showing = true;
        std::optional<QPointF> centre;
        if (frontPid) {
            const std::optional<QRectF> frame = WindowCheck::frontWindow(
                *frontPid, list.value_or(QList<OnScreenWindows::Window>()));
            if (frame)
                centre = frame->center();
            showing = !frame && *frontPid != ownPid;
        }
        self->m_windowCheckRunning = false;
        const bool changed = showing != self->m_desktopShowing;
        self->m_desktopShowing = showing;
        self->updateActiveScreen(centre);
        // The windows changed while this check read them: look once more.
        if (std::exchange(self->m_windowCheckAgain, false) && self->m_followingWindows)
            self->windowsChanged();
        else if (changed && self->m_preferences.autoHide())
            self->updateAutoHide();
    });
}

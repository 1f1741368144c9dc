#include "Pelorin/GateFlow.h"

#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/FocusGlow.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/ModeContext.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/Core/Sounds.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/OnScreenWindows.h"
#include "Pelorin/UI/Windowing/FloatingPanel.h"

#include <QJsonObject>

#include <algorithm>
#include <utility>

PELORIN_LOGGING_CATEGORY(lcGate, "Gate")

namespace {

// How long a veiled tab waits before its gate is shown, and how long Stay lets the panel shake.
constexpr double askDelay = 1.5;
constexpr double stayDelay = 0.3;
// How long after Stay the app it sent away may still be reported in front on the way back.
constexpr double returnLimit = 1.0;
// How long no app must be in front before the front judgement goes: the window manager may pass
// through no active window on its way from one window to the next.
constexpr double emptyFrontDelay = 0.3;

using Subject = Classifier::Subject;
using Verdict = Classifier::Verdict;
using Tab = BrowserBridge::Tab;

bool isSharedOrIn(const QString& bundleID, const Mode& mode)
{
    return Mode::sharedApps().contains(bundleID) || mode.apps.contains(bundleID);
}

} // namespace

GateFlow::GateFlow(Parts parts, QObject* parent)
    : QObject(parent),
      m_parts(std::move(parts)),
      m_runningApps(m_parts.runningApps),
      m_clock(m_parts.clock)
{
    // A browser that went away is never consulted again; its last tab goes with it, and so
    // does a gate that holds a tab of it.
    BrowserBridge& bridge = m_parts.bridge;
    connect(&bridge, &BrowserBridge::browsersChanged, this, [this] {
        for (auto it = m_activeTabs.begin(); it != m_activeTabs.end();) {
            if (m_parts.bridge.browser(it.key()))
                ++it;
            else
                it = m_activeTabs.erase(it);
        }
        const std::optional<Gate::Blocked>& held = m_parts.gate.blocked();
        if (held && held->tab && !m_parts.bridge.browser(held->tab->browser))
            clearGate();
    });
    connect(&m_runningApps, &RunningApps::terminated, this, &GateFlow::appDidTerminate);
}

GateFlow::~GateFlow() = default;

void GateFlow::setPanel(FloatingPanel* panel)
{
    m_panel = panel;
}

FloatingPanel* GateFlow::panel() const
{
    return m_panel;
}

bool GateFlow::isQuiet() const
{
    return m_parts.isFirstRun();
}

void GateFlow::clearGate()
{
    m_parts.gate.setBlocked(std::nullopt);
    if (m_panel)
        m_panel->hide();
}

std::optional<qint64> GateFlow::browserPid(qint64 browser) const
{
    const std::optional<BrowserBridge::Browser> found = m_parts.bridge.browser(browser);
    if (!found || !found->app)
        return std::nullopt;
    return found->app->pid;
}

bool GateFlow::browserIsFront(qint64 browser, const std::optional<RunningApps::App>& front) const
{
    // Both must be known: a connection that never named its browser is no browser in front,
    // whatever is (or isn't) in front.
    const std::optional<qint64> pid = browserPid(browser);
    return pid && front && *pid == front->pid;
}

std::optional<RunningApps::App> GateFlow::runningApp(qint64 pid) const
{
    for (const RunningApps::App& app : m_runningApps.runningApplications()) {
        if (app.pid == pid)
            return app;
    }
    return std::nullopt;
}

void GateFlow::activate(qint64 pid)
{
    if (const std::optional<RunningApps::App> app = runningApp(pid))
        m_runningApps.activate(*app, false);
}

RunningApps::App GateFlow::heldRunningApp(const Gate::Blocked& blocked) const
{
    return m_runningApps.application(blocked.pid, blocked.bundleID)
        .value_or(RunningApps::App{blocked.pid, blocked.bundleID, blocked.name, std::nullopt,
                                   RunningApps::ActivationPolicy::regular});
}

std::optional<Tab> GateFlow::activeTabOfBrowser(qint64 pid) const
{
    for (const BrowserBridge::Browser& browser : m_parts.bridge.browsers()) {
        if (!browser.app || browser.app->pid != pid)
            continue;
        const auto tab = m_activeTabs.constFind(browser.id);
        if (tab == m_activeTabs.cend())
            return std::nullopt;
        return *tab;
    }
    return std::nullopt;
}

// MARK: - Reports of what is in front

void GateFlow::appDidActivate(const RunningApps::App& app)
{
    qCDebug(lcGate) << "in front:" << Log::priv(app.bundleID) << app.pid;
    if (isQuiet())
        return;
    if (app.pid == m_runningApps.currentProcess())
        return;
    if (isSentAway(app.pid, app.bundleID)) {
        qCDebug(lcGate) << "passed on the way back:" << Log::priv(app.bundleID);
        return; // judged once the return has settled
    }
    m_sentAway.reset();
    m_returnWatch.reset();
    if (app.bundleID.isEmpty())
        return;
    const QString& bundleID = app.bundleID;
    Gate& gate = m_parts.gate;
    ModeEngine& engine = m_parts.engine;

    // Leaving the held app (or the held tab's browser) takes the gate down.
    if (const std::optional<Gate::Blocked>& held = gate.blocked()) {
        std::optional<qint64> heldPid;
        if (held->kind == Gate::Blocked::Kind::app)
            heldPid = held->pid;
        else if (held->tab)
            heldPid = browserPid(held->tab->browser);
        if (!heldPid || *heldPid != app.pid)
            clearGate();
    }

    if (isSharedOrIn(bundleID, engine.current()) || m_allowedOnce.contains(bundleID)) {
        m_lastAllowedApp = app;
        clearGate();
    } else {
        const std::optional<Mode> owner = engine.owner(bundleID);
        // During a focus session an app another mode lists meets the gate at once; otherwise
        // its window is classified when it is reported.
        if (owner && m_parts.focus.isOn())
            present(heldApp(app, bundleID, *owner, std::nullopt));
    }

    // A browser is judged by its active tab.
    if (const std::optional<Tab> tab = activeTabOfBrowser(app.pid))
        judge(*tab);
}

void GateFlow::appDidTerminate(const RunningApps::App& app)
{
    // The gate asks about an app (or a tab of a browser) that has just gone: there is nothing
    // left to hold back, so it goes at once rather than when something else comes to the front.
    const std::optional<Gate::Blocked>& held = m_parts.gate.blocked();
    if (!held)
        return;
    const bool gone = held->kind == Gate::Blocked::Kind::app
        ? held->pid == app.pid && held->bundleID == app.bundleID
        : held->tab && browserPid(held->tab->browser) == std::optional<qint64>(app.pid);
    if (!gone)
        return;
    qCDebug(lcGate) << "gone while held:" << Log::priv(app.bundleID) << app.pid;
    clearGate();
}

void GateFlow::frontDidClear()
{
    const QPointer<GateFlow> self(this);
    m_emptyFrontWatch = m_clock.after(emptyFrontDelay, [self] {
        if (!self || !self->m_lastSubject || self->m_runningApps.frontmostApplication())
            return;
        qCDebug(lcGate) << "nothing in front";
        // Nothing on the chip, and nothing a later mode change could put back on it.
        self->m_lastSubject.reset();
        self->m_parts.classifier().setFront(std::nullopt);
        self->m_parts.focusGlow.update();
        self->m_parts.suggestions().update();
    });
}

Gate::Blocked GateFlow::heldApp(const RunningApps::App& app, const QString& bundleID,
                                const Mode& owner, const std::optional<QString>& note) const
{
    Gate::Blocked held;
    held.kind = Gate::Blocked::Kind::app;
    held.bundleID = bundleID;
    held.pid = app.pid;
    held.name = app.localizedName.isEmpty() ? m_parts.appName(bundleID) : app.localizedName;
    held.icon = m_parts.workspace.icon(bundleID).value_or(QIcon());
    held.owner = owner;
    held.note = note;
    return held;
}

void GateFlow::windowDidChange(const WindowTitles::Front& front)
{
    if (isQuiet())
        return;
    if (isSentAway(front.pid, front.bundleID))
        return;
    // The active tab, not the browser window, is the subject.
    if (const std::optional<Tab> tab = activeTabOfBrowser(front.pid)) {
        judge(*tab);
        return;
    }
    classify(Subject::app(front.bundleID, front.appName, front.title), std::nullopt);
}

void GateFlow::tabDidChange(const Tab& tab)
{
    m_activeTabs.insert(tab.browser, tab);
    if (!browserIsFront(tab.browser, m_runningApps.frontmostApplication()))
        return; // a tab of a browser in the background is only remembered

    if (const std::optional<QString> site = tab.site()) {
        const Mode& current = m_parts.engine.current();
        const bool belongs = Mode::site(*site, current.sites)
            || m_parts.classifier().modeIDForSite(*site) == std::optional<QString>(current.id);
        if (belongs)
            m_parts.context().saw(tab);
    }
    judge(tab);
}

void GateFlow::browserAsked(qint64 browser, qint64 tabID)
{
    const auto active = m_activeTabs.constFind(browser);
    if (active == m_activeTabs.cend() || active->tabID != tabID)
        return;
    m_pendingAsk.reset();
    ask(*active);
}

void GateFlow::focusDidChange(bool isOn)
{
    Sounds& sounds = m_parts.sounds();
    if (sounds.preferences().sounds())
        sounds.preview(isOn ? Sounds::Cue::focusStart : Sounds::Cue::focusEnd);

    if (!isOn) {
        m_pendingAsk.reset();
        clearGate();
        const QList<Veiled> veiled = m_veiledTabs;
        for (const Veiled& entry : veiled)
            unveil(entry.tab, false);
        // A switch that waited only because of the session happens now.
        ModeEngine& engine = m_parts.engine;
        if (const std::optional<ModeEngine::PendingSwitch> pending = engine.pending()) {
            const double delay =
                engine.entryDelay ? engine.entryDelay(pending->mode) : pending->mode.entryDelay;
            if (delay == 0) {
                engine.cancelSwitch();
                engine.requestSwitch(pending->mode);
            }
        }
        return;
    }

    // What is already in front meets the gate as the session begins.
    if (const std::optional<RunningApps::App> front = m_runningApps.frontmostApplication())
        appDidActivate(*front);
    if (const std::optional<WindowTitles::Front> window = m_parts.windowTitles.front())
        windowDidChange(*window);
}

void GateFlow::modeDidChange()
{
    const Mode& current = m_parts.engine.current();

    m_allowedOnce.clear();
    m_sitesAllowedOnce.clear();

    if (m_lastAllowedApp && !m_lastAllowedApp->bundleID.isEmpty()
        && !isSharedOrIn(m_lastAllowedApp->bundleID, current))
        m_lastAllowedApp.reset();

    // A held subject that fits the new mode is let back to the front.
    if (const std::optional<Gate::Blocked> held = m_parts.gate.blocked(); held && fits(*held)) {
        clearGate();
        if (held->kind == Gate::Blocked::Kind::app) {
            m_runningApps.activate(heldRunningApp(*held), false);
        } else if (held->tab) {
            if (const std::optional<qint64> pid = browserPid(held->tab->browser))
                activate(*pid);
        }
    }

    const QList<Veiled> veiled = m_veiledTabs;
    for (const Veiled& entry : veiled) {
        if (Mode::site(entry.site, current.sites))
            unveil(entry.tab, false);
    }
    for (Veiled& entry : m_veiledTabs)
        entry.asked = false;

    if (m_parts.focus.isOn()) {
        if (const std::optional<RunningApps::App> front = m_runningApps.frontmostApplication())
            appDidActivate(*front);
        if (const std::optional<WindowTitles::Front> window = m_parts.windowTitles.front())
            windowDidChange(*window);
    } else if (m_lastSubject) {
        // Only the verdict chip is refreshed: nothing is held back or veiled.
        m_parts.classifier().judge(*m_lastSubject, [](const std::optional<Verdict>&) {});
    }
}

void GateFlow::correctFront(const std::optional<QString>& modeID)
{
    Classifier& classifier = m_parts.classifier();
    const std::optional<Classifier::Judgement> front = classifier.front();
    if (!front)
        return;
    classifier.correct(front->subject, modeID);
    const std::optional<Gate::Blocked>& held = m_parts.gate.blocked();
    if (modeID && *modeID == m_parts.engine.current().id && held
        && held->key() == front->subject.key())
        letThrough(*held);
}

// MARK: - The front judgement as others read it

std::optional<Mode> GateFlow::certainMode()
{
    const std::optional<Classifier::Judgement>& front = m_parts.classifier().front();
    if (!front || !front->verdict || front->verdict->certainty != Verdict::Certainty::certain
        || !front->verdict->modeID)
        return std::nullopt;
    return m_parts.engine.modeWithID(*front->verdict->modeID);
}

bool GateFlow::isDrifting()
{
    const std::optional<Classifier::Judgement>& front = m_parts.classifier().front();
    return front && front->verdict && front->verdict->certainty == Verdict::Certainty::certain
        && front->verdict->modeID && *front->verdict->modeID != m_parts.engine.current().id;
}

std::optional<Mode> GateFlow::budgetSpending()
{
    const Mode& current = m_parts.engine.current();
    if (current.dailyBudget > 0)
        return current;
    return certainMode();
}

std::optional<ModeSuggestions::Front> GateFlow::suggestionFront()
{
    const std::optional<Mode> owner = certainMode();
    if (!owner)
        return std::nullopt;
    const Subject& subject = m_parts.classifier().front()->subject;
    if (subject.kind == Subject::Kind::app)
        return ModeSuggestions::Front{subject.bundleID, subject.name, subject.bundleID, *owner};
    return ModeSuggestions::Front{subject.host, subject.host, std::nullopt, *owner};
}

// MARK: - Judging

void GateFlow::judge(const Tab& tab)
{
    if (isQuiet())
        return;
    m_pendingAsk.reset();

    const std::optional<QString> site = tab.site();
    Gate& gate = m_parts.gate;
    if (const std::optional<Gate::Blocked>& held = gate.blocked();
        held && held->kind == Gate::Blocked::Kind::site && held->tab
        && held->tab->browser == tab.browser
        && (held->tab->tabID != tab.tabID || !site || *site != held->host))
        clearGate();

    if (!site) {
        // A page whose address can't be read may be any site: during a focus session it stays
        // covered until the tab shows a site that may pass.
        if (tab.urlUnreadable && m_parts.focus.isOn())
            veilUnknown(tab);
        // Nothing on the chip, and nothing a later judgement could put back on it.
        m_parts.classifier().setFront(std::nullopt);
        m_lastSubject.reset();
        return;
    }

    ModeEngine& engine = m_parts.engine;
    if (!m_parts.focus.isOn()) {
        unveil(tab, true);
    } else if (Mode::site(*site, engine.current().sites) || m_sitesAllowedOnce.contains(*site)) {
        unveil(tab, false);
    } else {
        bool gated = false;
        for (const Mode& mode : engine.modes()) {
            if (mode.id == engine.current().id || !Mode::site(*site, mode.sites))
                continue;
            showGate(*site, tab, mode, std::nullopt);
            gated = true;
            break;
        }
        if (!gated) {
            for (const Veiled& entry : m_veiledTabs) {
                if (!sameTab(entry.tab, tab))
                    continue;
                if (entry.site != *site)
                    unveil(tab, false);
                break;
            }
        }
    }
    classify(Subject::site(*site, tab.title), tab);
}

void GateFlow::classify(const Subject& subject, const std::optional<Tab>& tab)
{
    m_lastSubject = subject;
    const QPointer<GateFlow> self(this);
    m_parts.classifier().judge(
        subject, [self, subject, tab](const std::optional<Verdict>& verdict) {
            if (!self)
                return;
            self->m_parts.focusGlow.update();
            self->m_parts.suggestions().update();
            if (!verdict || verdict->source == Verdict::Source::rule)
                return;
            // A verdict that arrives after the user moved on is not acted on.
            const std::optional<Classifier::Judgement>& front = self->m_parts.classifier().front();
            if (!front || front->subject.key() != subject.key())
                return;
            self->act(*verdict, subject, tab);
        });
}

void GateFlow::act(const Verdict& verdict, const Subject& subject, const std::optional<Tab>& tab)
{
    if (isQuiet())
        return;
    const std::optional<RunningApps::App> front = m_runningApps.frontmostApplication();
    ModeEngine& engine = m_parts.engine;
    const std::optional<Mode> mode =
        verdict.modeID ? engine.modeWithID(*verdict.modeID) : std::nullopt;
    if (!mode)
        return;

    const bool appInFront = subject.kind == Subject::Kind::app && front
        && front->bundleID == subject.bundleID;
    if (mode->id == engine.current().id) {
        if (appInFront)
            m_lastAllowedApp = front;
        return;
    }
    if (verdict.certainty != Verdict::Certainty::certain)
        return;

    if (subject.kind == Subject::Kind::app) {
        if (appInFront && isSentAway(front->pid, front->bundleID))
            return;
        if (!m_allowedOnce.contains(subject.bundleID) && appInFront && m_parts.focus.isOn())
            present(heldApp(*front, subject.bundleID, *mode, verdict.what));
        return;
    }
    if (m_sitesAllowedOnce.contains(subject.host) || !tab)
        return;
    const auto active = m_activeTabs.constFind(tab->browser);
    if (active == m_activeTabs.cend() || active->tabID != tab->tabID)
        return;
    if (!browserIsFront(tab->browser, front))
        return;
    showGate(subject.host, *tab, *mode, verdict.what);
}

// MARK: - Veils

void GateFlow::showGate(const QString& site, const Tab& tab, const Mode& owner,
                        const std::optional<QString>& note)
{
    if (!m_parts.focus.isOn())
        return;
    veil(tab, site, owner, note);

    const std::optional<Gate::Blocked>& held = m_parts.gate.blocked();
    if (held && held->kind == Gate::Blocked::Kind::site && held->host == site && held->tab
        && sameTab(*held->tab, tab))
        return; // the panel already shows this tab

    const auto record = std::find_if(m_veiledTabs.cbegin(), m_veiledTabs.cend(),
                                     [&](const Veiled& entry) { return sameTab(entry.tab, tab); });
    if (record == m_veiledTabs.cend() || record->asked)
        return;

    m_pendingAsk.reset();
    const QPointer<GateFlow> self(this);
    m_pendingAsk = m_clock.after(askDelay, [self, tab] {
        if (self)
            self->ask(tab);
    });
}

void GateFlow::veil(const Tab& tab, const QString& site, const Mode& owner,
                    const std::optional<QString>& note)
{
    bool asked = false;
    for (const Veiled& entry : m_veiledTabs) {
        if (sameTab(entry.tab, tab) && entry.site == site) {
            asked = entry.asked;
            break;
        }
    }
    removeVeils(tab);
    m_veiledTabs.append(Veiled{tab, site, owner, note, asked});
    m_parts.bridge.veil(tab, site, owner);
}

void GateFlow::veilUnknown(const Tab& tab)
{
    // No site and no mode: the gate has nothing to offer for it, so it is never asked for; a
    // later report of a site that may pass lifts the veil as for any other site.
    Mode nobody;
    nobody.tint = Tint::graphite;
    removeVeils(tab);
    m_veiledTabs.append(Veiled{tab, QString(), nobody, std::nullopt, false});
    m_parts.bridge.veil(tab, QString(), nobody);
}

void GateFlow::removeVeils(const Tab& tab)
{
    m_veiledTabs.removeIf([&](const Veiled& entry) { return sameTab(entry.tab, tab); });
}

void GateFlow::unveil(const Tab& tab, bool always)
{
    const bool veiled = std::any_of(m_veiledTabs.cbegin(), m_veiledTabs.cend(),
                                    [&](const Veiled& entry) { return sameTab(entry.tab, tab); });
    if (!always && !veiled)
        return;
    removeVeils(tab);
    m_parts.bridge.send(QJsonObject{{QStringLiteral("type"), QStringLiteral("unveil")},
                                    {QStringLiteral("tabId"), tab.tabID}},
                        tab.browser);
}

void GateFlow::ask(const Tab& tab)
{
    const auto record = std::find_if(m_veiledTabs.begin(), m_veiledTabs.end(),
                                     [&](const Veiled& entry) { return sameTab(entry.tab, tab); });
    if (record == m_veiledTabs.end())
        return;
    const auto active = m_activeTabs.constFind(tab.browser);
    if (active == m_activeTabs.cend() || active->tabID != record->tab.tabID)
        return;
    if (active->site() != std::optional<QString>(record->site))
        return;
    if (!browserIsFront(tab.browser, m_runningApps.frontmostApplication()))
        return;

    record->asked = true;
    Gate::Blocked held;
    held.kind = Gate::Blocked::Kind::site;
    held.host = record->site;
    held.tab = *active;
    held.name = record->site;
    held.owner = record->owner;
    held.note = record->note;
    present(held);
}

// MARK: - The gate

void GateFlow::present(const Gate::Blocked& blocked)
{
    Gate& gate = m_parts.gate;
    const bool wasEmpty = !gate.blocked();
    gate.setBlocked(blocked);
    qCDebug(lcGate) << "holding" << Log::priv(blocked.key()) << "of" << Log::priv(blocked.owner.name);
    if (wasEmpty)
        m_parts.sounds().play(Sounds::Cue::gate);
    if (!m_panel)
        return;
    if (blocked.kind != Gate::Blocked::Kind::app || blocked.pid <= 0) {
        // A tab: where the pointer is.
        showPanel(std::nullopt);
        return;
    }
    // An app: on the screen of its window in front, where the user is looking.
    const QPointer<GateFlow> self(this);
    const QString key = blocked.key();
    const qint64 pid = blocked.pid;
    m_parts.onScreenWindows.read(
        [self, key, pid](const std::optional<QList<OnScreenWindows::Window>>& windows) {
            if (!self || !self->m_parts.gate.blocked() || self->m_parts.gate.blocked()->key() != key)
                return;
            std::optional<QPointF> at;
            for (const OnScreenWindows::Window& window : windows.value_or(QList<OnScreenWindows::Window>())) {
                if (window.pid == pid && window.layer.value_or(0) == 0 && window.bounds) {
                    at = window.bounds->center();
                    break;
                }
            }
            self->showPanel(at);
        });
}

void GateFlow::showPanel(std::optional<QPointF> at)
{
    if (!m_panel)
        return;
    m_panel->setCentreOn(at);
    m_panel->reposition();
    m_panel->popIn();
    m_panel->requestActivate();
}

bool GateFlow::fits(const Gate::Blocked& blocked) const
{
    const Mode& current = m_parts.engine.current();
    if (blocked.kind == Gate::Blocked::Kind::site)
        return Mode::site(blocked.host, current.sites);
    return isSharedOrIn(blocked.bundleID, current);
}

void GateFlow::letThrough(const Gate::Blocked& blocked)
{
    ModeEngine& engine = m_parts.engine;
    if (engine.pending() && engine.pending()->mode.id == blocked.owner.id)
        engine.cancelSwitch();
    clearGate();
    if (blocked.kind == Gate::Blocked::Kind::site) {
        if (!blocked.tab)
            return;
        unveil(*blocked.tab, false);
        if (const std::optional<qint64> pid = browserPid(blocked.tab->browser))
            activate(*pid);
        return;
    }
    const RunningApps::App app = heldRunningApp(blocked);
    m_lastAllowedApp = app;
    m_runningApps.activate(app, false);
}

void GateFlow::stay()
{
    const std::optional<Gate::Blocked> held = m_parts.gate.blocked();
    if (!held || m_staying)
        return;
    ModeEngine& engine = m_parts.engine;
    if (engine.pending() && engine.pending()->mode.id == held->owner.id)
        engine.cancelSwitch();
    m_staying = true;
    withdrawSuggestionOf(held->owner);
    SessionRecap& recap = m_parts.recap();
    recap.countStopped();
    recap.stayedAt = m_clock.now();
    if (m_panel)
        m_panel->shake();

    const QPointer<GateFlow> self(this);
    const Gate::Blocked copy = *held;
    m_stayTask = m_clock.after(stayDelay, [self, copy] {
        if (!self)
            return;
        self->m_staying = false;
        const std::optional<Gate::Blocked>& now = self->m_parts.gate.blocked();
        if (!now || now->key() != copy.key())
            return; // answered otherwise meanwhile
        self->sendBack(copy);
    });
}

void GateFlow::sendBack(const Gate::Blocked& blocked)
{
    m_parts.gate.setBlocked(std::nullopt);
    const Mode& current = m_parts.engine.current();
    if (blocked.kind == Gate::Blocked::Kind::site) {
        if (blocked.tab) {
            const Tab& tab = *blocked.tab;
            removeVeils(tab);
            m_parts.bridge.send(QJsonObject{{QStringLiteral("type"), QStringLiteral("back")},
                                            {QStringLiteral("tabId"), tab.tabID},
                                            {QStringLiteral("site"), blocked.host},
                                            {QStringLiteral("owner"), blocked.owner.name},
                                            {QStringLiteral("mode"), current.name},
                                            {QStringLiteral("color"), current.tint.hex()}},
                                tab.browser);
            if (const std::optional<qint64> pid = browserPid(tab.browser))
                activate(*pid);
        }
    } else {
        // Back to the last app the user was allowed in, else to the file manager.
        std::optional<RunningApps::App> back;
        if (m_lastAllowedApp
            && m_runningApps.application(m_lastAllowedApp->pid, m_lastAllowedApp->bundleID)
            && isSharedOrIn(m_lastAllowedApp->bundleID, current))
            back = m_lastAllowedApp;
        if (!back) {
            const QStringList fileManagers =
                LinuxAppIds::expanded({QStringLiteral("com.apple.finder")});
            for (const RunningApps::App& app : m_runningApps.runningApplications()) {
                if (fileManagers.contains(app.bundleID)) {
                    back = app;
                    break;
                }
            }
        }
        // Only a window the user left on screen is brought back: activating an app whose
        // windows are all minimised would un-minimise one of them.
        if (back && m_parts.workspace.hasVisibleWindow(back->bundleID))
            m_runningApps.activate(*back, false);
        const RunningApps::App away = heldRunningApp(blocked);
        m_runningApps.hide(away);
        // The window manager may still pass the focus through the held app on the way to the
        // one sent back to (the panel's hide below and the requests above travel on different
        // connections, in no set order): such a report is no user going back to it. Until
        // another app is reported in front, or the limit has passed, it isn't judged; if it is
        // still in front then, it meets the gate.
        m_sentAway = away;
        const QPointer<GateFlow> self(this);
        m_returnWatch = m_clock.after(returnLimit, [self] {
            if (self)
                self->returnDidSettle();
        });
    }
    // The panel goes last: gone before the others had moved, it would leave the window manager
    // to give the focus back to the held app, which would then meet the gate again.
    if (m_panel)
        m_panel->hide();
}

bool GateFlow::isSentAway(qint64 pid, const QString& bundleID) const
{
    return m_sentAway && m_sentAway->pid == pid && m_sentAway->bundleID == bundleID;
}

void GateFlow::returnDidSettle()
{
    const std::optional<RunningApps::App> away = std::exchange(m_sentAway, std::nullopt);
    if (!away)
        return;
    const std::optional<RunningApps::App> front = m_runningApps.frontmostApplication();
    if (!front || front->pid != away->pid || front->bundleID != away->bundleID)
        return;
    appDidActivate(*front);
    if (const std::optional<WindowTitles::Front> window = m_parts.windowTitles.front();
        window && window->pid == front->pid && window->bundleID == front->bundleID)
        windowDidChange(*window);
}

void GateFlow::switchToBlockedOwner()
{
    const std::optional<Gate::Blocked> held = m_parts.gate.blocked();
    if (!held)
        return;
    ModeEngine& engine = m_parts.engine;
    const bool strictOrUsedUp = m_parts.preferences.strictness() == Preferences::Strictness::strict
        || m_parts.budget.isUsedUp(held->owner);
    const double delay = engine.entryDelay ? engine.entryDelay(held->owner) : held->owner.entryDelay;
    const bool pendingForOwner = engine.pending() && engine.pending()->mode.id == held->owner.id;
    if (strictOrUsedUp && delay > 0 && !pendingForOwner
        && !Gate::reasonIsLongEnough(m_parts.gate.reason())) {
        if (m_panel)
            m_panel->shake();
        return;
    }
    engine.requestSwitch(held->owner);
}

void GateFlow::allowOnce()
{
    const std::optional<Gate::Blocked> held = m_parts.gate.blocked();
    if (!held)
        return;
    if (held->kind == Gate::Blocked::Kind::site)
        m_sitesAllowedOnce.insert(held->host);
    else
        m_allowedOnce.insert(held->bundleID);
    withdrawSuggestionOf(held->owner);
    letThrough(*held);
}

void GateFlow::addBlockedToCurrentMode()
{
    const std::optional<Gate::Blocked> held = m_parts.gate.blocked();
    if (!held)
        return;
    ModeEngine& engine = m_parts.engine;
    if (held->kind == Gate::Blocked::Kind::site)
        engine.addSite(held->host, engine.current());
    else
        engine.addApp(held->bundleID, engine.current());
    withdrawSuggestionOf(held->owner);
    letThrough(*held);
    // The verdict chip still names the other mode: judge the subject again under the new lists.
    if (m_lastSubject && m_lastSubject->key() == held->key())
        m_parts.classifier().judge(*m_lastSubject, [](const std::optional<Verdict>&) {});
}

void GateFlow::withdrawSuggestionOf(const Mode& owner)
{
    ModeSuggestions& suggestions = m_parts.suggestions();
    if (suggestions.suggestion() && suggestions.suggestion()->mode.id == owner.id)
        suggestions.dismiss();
}

void GateFlow::tidyUp()
{
    ModeEngine& engine = m_parts.engine;
    Workspace& workspace = m_parts.workspace;
    const QStringList running = workspace.runningApps();
    for (const QString& bundleID : running) {
        const Mode& current = engine.current();
        if (isSharedOrIn(bundleID, current)) {
            if (m_tidiedAway.remove(bundleID)) {
                for (const RunningApps::App& app : m_runningApps.instances(bundleID))
                    m_runningApps.unhide(app);
            }
            continue;
        }
        const bool otherMode = std::any_of(engine.modes().cbegin(), engine.modes().cend(),
                                           [&](const Mode& mode) {
                                               return mode.id != current.id
                                                   && mode.apps.contains(bundleID);
                                           });
        if (otherMode) {
            workspace.hide(bundleID);
            m_tidiedAway.insert(bundleID);
        }
    }
}

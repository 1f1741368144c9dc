#pragma once

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/Core/ModeSuggestions.h"
#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/RunningApps.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DriftBudget;
class FloatingPanel;
class OnScreenWindows;
class FocusGlow;
class FocusSession;
class ModeContext;
class ModeEngine;
class Preferences;
class SessionRecap;
class Sounds;
class Workspace;

// The road of the subject in front into the controller: the app that came to the front, its
// window and the active tab of a browser are judged; during a focus session an app or site of
// another mode is held back at the gate (a tab is veiled first) until the user stays, switches,
// lets it through or adds it to the current mode. Owned by the controller. Main thread only.
class GateFlow final : public QObject {
    Q_OBJECT

public:
    // A tab the browser was asked to cover.
    struct Veiled {
        BrowserBridge::Tab tab;
        QString site;
        Mode owner;
        std::optional<QString> note; // what the verdict saw on the page; none for a listed site
        bool asked = false;          // the gate was shown for this veil
        bool operator==(const Veiled&) const = default;
    };

    // What the road reads and moves. The parts its owner makes on first use come through
    // functions that make them; every part outlives the road.
    struct Parts {
        ModeEngine& engine;
        Workspace& workspace;
        Gate& gate;
        Preferences& preferences;
        BrowserBridge& bridge;
        WindowTitles& windowTitles;
        FocusSession& focus;
        FocusGlow& focusGlow;
        DriftBudget& budget;
        RunningApps& runningApps;
        // Where the held app's window is: the gate shows on its screen.
        OnScreenWindows& onScreenWindows;
        Clock& clock;
        std::function<Classifier&()> classifier;
        std::function<ModeSuggestions&()> suggestions;
        std::function<SessionRecap&()> recap;
        std::function<ModeContext&()> context;
        std::function<Sounds&()> sounds;
        // Nothing is judged on a fresh installation until the onboarding is done.
        std::function<bool()> isFirstRun;
        // The display name of an app, for a held app that has none of its own.
        std::function<QString(const QString& bundleID)> appName;
    };

    explicit GateFlow(Parts parts, QObject* parent = nullptr);
    ~GateFlow() override;

    // The panel that shows the gate; none until it is built.
    void setPanel(FloatingPanel* panel);
    FloatingPanel* panel() const;

    // Reports of what is in front.
    void appDidActivate(const RunningApps::App& app);
    // No app is in front: once that has lasted a moment, nothing is judged in front.
    void frontDidClear();
    // An app ended: a gate that holds it (or the tab of a browser it was) goes.
    void appDidTerminate(const RunningApps::App& app);
    void windowDidChange(const WindowTitles::Front& front);
    void tabDidChange(const BrowserBridge::Tab& tab);
    // A browser asked for the gate of its veiled tab.
    void browserAsked(qint64 browser, qint64 tabID);
    // A focus session has started (true) or ended (false).
    void focusDidChange(bool isOn);
    // What a mode change does to the gate, the let-through sets and the veils; then the front is
    // judged again.
    void modeDidChange();
    // The user's verdict on the front subject (none: no mode).
    void correctFront(const std::optional<QString>& modeID);

    // What other parts read of the front judgement.
    bool isDrifting();
    std::optional<Mode> budgetSpending();
    std::optional<ModeSuggestions::Front> suggestionFront();

    // The gate's four ways out.
    void stay();
    void switchToBlockedOwner();
    void allowOnce();
    void addBlockedToCurrentMode();

    // Hides the running apps of other modes; shows again those it hid that now fit.
    void tidyUp();

    // Judging and gating.
    void judge(const BrowserBridge::Tab& tab);
    void classify(const Classifier::Subject& subject, const std::optional<BrowserBridge::Tab>& tab);
    void act(const Classifier::Verdict& verdict, const Classifier::Subject& subject,
             const std::optional<BrowserBridge::Tab>& tab);
    void showGate(const QString& site, const BrowserBridge::Tab& tab, const Mode& owner,
                  const std::optional<QString>& note);
    void veil(const BrowserBridge::Tab& tab, const QString& site, const Mode& owner,
              const std::optional<QString>& note);
    void unveil(const BrowserBridge::Tab& tab, bool always);
    void ask(const BrowserBridge::Tab& tab);
    void present(const Gate::Blocked& blocked);
    // Shows the gate's panel, on the screen of `at` (a held app's window) or the pointer's.
    void showPanel(std::optional<QPointF> at);
    bool fits(const Gate::Blocked& blocked) const;
    void letThrough(const Gate::Blocked& blocked);

    // What the road holds (tests read it).
    const QList<Veiled>& veiledTabs() const { return m_veiledTabs; }
    const QHash<qint64, BrowserBridge::Tab>& activeTabs() const { return m_activeTabs; }
    const std::optional<RunningApps::App>& lastAllowedApp() const { return m_lastAllowedApp; }
    const QSet<QString>& allowedOnce() const { return m_allowedOnce; }
    const QSet<QString>& sitesAllowedOnce() const { return m_sitesAllowedOnce; }
    const QSet<QString>& tidiedAway() const { return m_tidiedAway; }
    const std::optional<Classifier::Subject>& lastSubject() const { return m_lastSubject; }
    bool staying() const { return m_staying; }
    bool isAskPending() const { return m_pendingAsk != nullptr; }

    // The held site's record for a tab: same browser and same tab.
    static bool sameTab(const BrowserBridge::Tab& a, const BrowserBridge::Tab& b)
    {
        return a.browser == b.browser && a.tabID == b.tabID;
    }

private:
    bool isQuiet() const;
    void clearGate();
    // Whether the browser of connection `browser` is the app in front: their process ids match,
    // or neither is known.
    bool browserIsFront(qint64 browser, const std::optional<RunningApps::App>& front) const;
    std::optional<qint64> browserPid(qint64 browser) const;
    std::optional<RunningApps::App> runningApp(qint64 pid) const;
    void activate(qint64 pid);
    // The running app the gate holds (as it was held when it has gone meanwhile).
    RunningApps::App heldRunningApp(const Gate::Blocked& blocked) const;
    // The active tab of the first connected browser that runs as process `pid`; none when that
    // browser has not reported one yet.
    std::optional<BrowserBridge::Tab> activeTabOfBrowser(qint64 pid) const;
    std::optional<Mode> certainMode();
    Gate::Blocked heldApp(const RunningApps::App& app, const QString& bundleID, const Mode& owner,
                          const std::optional<QString>& note) const;
    // Covers a tab whose page can't be told: it belongs to no mode, so nothing may pass it.
    void veilUnknown(const BrowserBridge::Tab& tab);
    void removeVeils(const BrowserBridge::Tab& tab);
    void sendBack(const Gate::Blocked& blocked);
    // An answer at the gate that keeps the user in the current mode: a suggestion to switch to
    // the held subject's mode is moot now.
    void withdrawSuggestionOf(const Mode& owner);
    // Whether the app is the one Stay sent away, while its return is under way.
    bool isSentAway(qint64 pid, const QString& bundleID) const;
    // The return is over: the app sent away, if still in front, is judged as any app in front.
    void returnDidSettle();

    Parts m_parts;
    RunningApps& m_runningApps;
    Clock& m_clock;
    QPointer<FloatingPanel> m_panel;

    QHash<qint64, BrowserBridge::Tab> m_activeTabs;
    std::optional<RunningApps::App> m_lastAllowedApp;
    QSet<QString> m_allowedOnce;
    QSet<QString> m_sitesAllowedOnce;
    QList<Veiled> m_veiledTabs;
    Clock::Handle m_pendingAsk;
    bool m_staying = false;
    Clock::Handle m_stayTask;
    std::optional<RunningApps::App> m_sentAway;
    Clock::Handle m_returnWatch;
    Clock::Handle m_emptyFrontWatch;
    QSet<QString> m_tidiedAway;
    std::optional<Classifier::Subject> m_lastSubject;
};

#pragma once

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/ModeSuggestions.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/Platform/RunningApps.h"
#include "Pelorin/UI/Kit/SettingsPane.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AgentPings;
class AppBadges;
class Classifier;
class DayChange;
class AccessibleQuickTypes;
class DockPanel;
class DockPanels;
class DockReplacement;
class DockUndo;
class DriftBudget;
class ExtensionSetup;
class FocusGlow;
class FocusSession;
class Gate;
class GateFlow;
class HeldMessages;
class HotKeyCommands;
class HotKeys;
class LoginItem;
class MinimizedWindows;
class ModeContext;
class ModeEngine;
class ModeStore;
class ModeWallpaper;
class OnDemandWindow;
class QQmlEngine;
class QQuickItem;
class QQuickView;
class QQuickWindow;
class SessionRecap;
class SettingsSelection;
class Sounds;
class Spaces;
class Trash;
class WindowPreviews;
class Widgets;
class Workspace;
struct DockParts;
struct PlatformServices;

// The owner of every long-lived part of the running program. It makes them in a fixed order and
// does nothing else until launching has finished; then `applicationDidFinishLaunching` connects
// them, shows the docks and starts the timers. Main thread only; exactly one exists.
class AppController final : public QObject {
    Q_OBJECT
    // What the views reach through the controller.
    Q_PROPERTY(QObject* engine READ engineObject CONSTANT)
    Q_PROPERTY(QObject* workspace READ workspaceObject CONSTANT)
    Q_PROPERTY(QObject* preferences READ preferencesObject CONSTANT)
    Q_PROPERTY(QObject* loginItem READ loginItemObject CONSTANT)
    Q_PROPERTY(QObject* dockReplacement READ dockReplacementObject CONSTANT)
    Q_PROPERTY(QObject* windowPreviews READ windowPreviewsObject CONSTANT)
    Q_PROPERTY(QObject* windowTitles READ windowTitlesObject CONSTANT)
    Q_PROPERTY(QObject* heldMessages READ heldMessagesObject CONSTANT)
    Q_PROPERTY(QObject* bridge READ bridgeObject CONSTANT)
    Q_PROPERTY(QObject* hotKeys READ hotKeysObject CONSTANT)
    Q_PROPERTY(QObject* widgets READ widgetsObject CONSTANT)
    Q_PROPERTY(QObject* settingsSelection READ settingsSelectionObject CONSTANT)
    Q_PROPERTY(QObject* wallpaper READ wallpaperObject CONSTANT)
    // Where the widget gallery's previews stand; made on first use.
    Q_PROPERTY(QObject* galleryPlace READ galleryPlace CONSTANT)
    Q_PROPERTY(bool recordingShortcut READ recordingShortcut WRITE setRecordingShortcut)
    Q_PROPERTY(QObject* focus READ focusObject CONSTANT)
    Q_PROPERTY(QObject* classifier READ classifierObject CONSTANT)

public:
    explicit AppController(PlatformServices& platform, QObject* parent = nullptr);
    ~AppController() override;

    // Runs once: the launch steps, then `start()`, which shows the docks and hands the rest of
    // starting (the gate, the desktop widgets, the wallpaper, the browser bridge, the hot keys,
    // the front app's verdict) to `afterDocksDrawn`.
    void applicationDidFinishLaunching(const QStringList& arguments);
    // Given the rest of starting once the docks are shown, to run when they have drawn, so that
    // nothing their first frame doesn't need stands before it. Unset: the rest runs at once.
    std::function<void(std::function<void()> rest)> afterDocksDrawn;
    // The quit steps; run once when the event loop is about to end.
    void applicationWillTerminate();

    // The parts.
    ModeEngine& engine() { return *m_engine; }
    Workspace& workspace() { return *m_workspace; }
    Gate& gate() { return *m_gate; }
    LoginItem& loginItem() { return *m_loginItem; }
    Preferences& preferences() { return *m_preferences; }
    BrowserBridge& bridge() { return *m_bridge; }
    WindowTitles& windowTitles() { return *m_windowTitles; }
    FocusSession& focus() { return *m_focus; }
    DockReplacement& dockReplacement() { return *m_dockReplacement; }
    Trash& trash() { return *m_trash; }
    MinimizedWindows& minimizedWindows() { return *m_minimizedWindows; }
    AppBadges& badges() { return *m_badges; }
    HeldMessages& heldMessages() { return *m_heldMessages; }
    DockUndo& undo() { return *m_undo; }
    AgentPings& agentPings() { return *m_agentPings; }
    WindowPreviews& windowPreviews() { return *m_windowPreviews; }
    ModeWallpaper& wallpaper() { return *m_wallpaper; }
    Widgets& widgets() { return *m_widgets; }
    FocusGlow& focusGlow() { return *m_focusGlow; }
    DriftBudget& budget() { return *m_budget; }
    HotKeys& hotKeys() { return *m_hotKeys; }
    Spaces& spaces() { return *m_spaces; }
    SettingsSelection& settingsSelection() { return *m_settingsSelection; }
    QQmlEngine& qmlEngine();
    // Made on first use and kept.
    Sounds& sounds();
    ModeSuggestions& suggestions();
    SessionRecap& recap();
    ModeContext& context();
    Classifier& classifier();

    bool started() const { return m_started; }
    // The front-subject road and the gate it holds.
    GateFlow& gateFlow() { return *m_gateFlow; }
    // Nothing is judged on a fresh installation until the onboarding is done.
    bool isFirstRun() const;
    // What a dock bar reads and acts on.
    DockParts dockParts();
    // The dock panels of the latest layout, in the order of the dock screens.
    QList<DockPanel*> dockPanels() const;

    // Opens the settings window on a page.
    void showSettings(SettingsPane pane);
    Q_INVOKABLE void showSettingsPage(const QString& pane);
    // The first-run window.
    void showOnboarding();
    Q_INVOKABLE void showWindowTitlesSetup();
    Q_INVOKABLE void showDockAccessibilitySetup();
    Q_INVOKABLE void showExtensionSetup();
    Q_INVOKABLE void setReplacesDock(bool on);
    Q_INVOKABLE void setWindowPreviews(bool on);
    // Plays an interface cue now, through the sounds player made on first use (the caller has
    // checked the setting).
    Q_INVOKABLE void previewSound(int cue);
    // Opens the "Modes" window.
    Q_INVOKABLE void openModeEditor();
    // The choice made on the dock's verdict chip.
    void correctFront(const std::optional<QString>& modeID);
    // Opens an app, or brings the running one to the front.
    Q_INVOKABLE void openApp(const QString& bundleID);
    // Ends the event loop; the quit steps run on the way out.
    Q_INVOKABLE void quit();

    // Opens the modes window; set by the tray label when it is first shown.
    std::function<void()> showModeEditor;
    // Runs `showModeEditor`; nothing while it is unset.
    Q_INVOKABLE void callShowModeEditor();

    bool recordingShortcut() const;
    void setRecordingShortcut(bool recording);
    Q_INVOKABLE void registerHotKeys();
    // Asks the language model server of the settings again whether it answers.
    Q_INVOKABLE void checkLanguageModel();

    // The onboarding, settings and mode editor windows while they exist (tests look at them).
    QQuickWindow* onboardingWindow() const;
    QQuickWindow* settingsWindow() const;
    QQuickWindow* modesWindow() const;
    // Seconds a closed titled window keeps its view before it is freed; reopening it within
    // them is instant, after them it is built again.
    static constexpr double closedWindowSeconds = 45;
    // Hands the heap's free memory back to the system once a closed window is freed; unset:
    // nothing.
    std::function<void()> releaseFreedMemory;

    // The seconds a switch into `mode` waits: a used-up daily budget makes any switch wait at
    // least 30 s; otherwise nothing waits outside a focus session, and during one the strictness
    // decides.
    static double entryDelayRule(const Mode& mode, std::optional<double> usedToday, bool focusOn,
                                 Preferences::Strictness strictness);
    // The pane that "--settings-page <name>" asks for; nothing without a valid pair.
    static std::optional<SettingsPane> settingsPageArgument(const QStringList& arguments);
    // The comma-separated words that let a held message through, trimmed, blanks dropped.
    static QStringList breakThroughWords(const QString& setting);
    // Whether a short drift that just ended counts as stopped: not when a Stay at the gate less
    // than 30 s ago has already counted it.
    static bool countsStoppedDrift(const std::optional<QDateTime>& stayedAt, const QDateTime& now);

    // The front-subject road.
    void appDidActivate(const RunningApps::App& app);
    void windowDidChange(const WindowTitles::Front& front);
    void tabDidChange(const BrowserBridge::Tab& tab);
    void modeDidChange(const Mode& mode);
    void focusDidChange(bool isOn);

private:
    QObject* engineObject() const;
    QObject* workspaceObject() const;
    QObject* preferencesObject() const;
    QObject* loginItemObject() const;
    QObject* dockReplacementObject() const;
    QObject* windowPreviewsObject() const;
    QObject* windowTitlesObject() const;
    QObject* heldMessagesObject() const;
    QObject* bridgeObject() const;
    QObject* hotKeysObject() const;
    QObject* widgetsObject() const;
    QObject* settingsSelectionObject() const;
    QObject* focusObject() const;
    QObject* classifierObject();
    QObject* wallpaperObject() const;
    QObject* galleryPlace();

    void start(const QStringList& arguments);
    void finishStarting(const QStringList& arguments);
    void installCallbacks();
    void buildGatePanel();
    void buildDesktopPanel();
    // Tells the user, once, that their saved modes couldn't be read.
    void showModesNotice();
    std::unique_ptr<DockPanel> makeDockPanel(bool joinsAllSpaces);
    bool isQuietBeforeOnboarding() const;
    void playCardCue();
    void ask(qint64 browser, qint64 tabID);
    QString appName(const QString& bundleID);
    // Explains, then asks for the right to read other apps' windows, and opens the desktop's
    // settings when it is still refused.
    void askToReadWindows(const QString& message, const QStringList& paragraphs);
    QQuickView* makeWindow(const QString& view, const QVariantMap& properties);
    void makeTitledWindows();
    QQuickView* makeSettingsWindow();
    QQuickView* makeOnboardingWindow();
    QQuickView* makeModesWindow();
    QObject* createObject(const QString& view, const QVariantMap& properties);
    QQuickItem* createView(const QString& view, const QVariantMap& properties);
    static QUrl viewURL(const QString& view);
    static QString extensionFolder();

    // The front-subject road, the gate's actions and what they read.
    bool isDrifting();
    std::optional<Mode> budgetSpending();
    std::optional<ModeSuggestions::Front> suggestionFront();
    void stay();
    void switchToBlockedOwner();
    void allowOnce();
    void addBlockedToCurrentMode();

    PlatformServices& m_platform;
    std::unique_ptr<ModeStore> m_store;

    // The parts, in the order they are made.
    std::unique_ptr<ModeEngine> m_engine;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Gate> m_gate;
    std::unique_ptr<LoginItem> m_loginItem;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<BrowserBridge> m_bridge;
    std::unique_ptr<WindowTitles> m_windowTitles;
    std::unique_ptr<FocusSession> m_focus;
    std::unique_ptr<DockReplacement> m_dockReplacement;
    std::unique_ptr<Trash> m_trash;
    std::unique_ptr<MinimizedWindows> m_minimizedWindows;
    std::unique_ptr<AppBadges> m_badges;
    std::unique_ptr<HeldMessages> m_heldMessages;
    std::unique_ptr<DockUndo> m_undo;
    std::unique_ptr<AgentPings> m_agentPings;
    std::unique_ptr<WindowPreviews> m_windowPreviews;
    std::unique_ptr<ModeWallpaper> m_wallpaper;
    std::unique_ptr<Sounds> m_sounds;
    std::unique_ptr<Widgets> m_widgets;
    std::unique_ptr<FocusGlow> m_focusGlow;
    std::unique_ptr<DriftBudget> m_budget;
    std::unique_ptr<ModeSuggestions> m_suggestions;
    std::unique_ptr<DayChange> m_dayChange;
    std::unique_ptr<SessionRecap> m_recap;
    std::unique_ptr<ModeContext> m_context;
    std::unique_ptr<Classifier> m_classifier;
    std::unique_ptr<HotKeys> m_hotKeys;
    std::unique_ptr<HotKeyCommands> m_hotKeyCommands;
    std::unique_ptr<Spaces> m_spaces;
    std::unique_ptr<SettingsSelection> m_settingsSelection;
    QPointer<QObject> m_galleryPlace;
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::unique_ptr<AccessibleQuickTypes> m_accessibleQuickTypes;

    bool m_started = false;
    std::unique_ptr<DockPanels> m_docks;
    std::unique_ptr<QObject> m_gatePanel;    // a FloatingPanel
    std::unique_ptr<QObject> m_desktopPanel; // a DesktopWidgetsPanel
    // The titled windows, made when opened and freed a while after they close.
    std::unique_ptr<OnDemandWindow> m_onboardingWindow;
    QPointer<ExtensionSetup> m_extensionSetup;
    std::unique_ptr<OnDemandWindow> m_settingsWindow;
    std::unique_ptr<OnDemandWindow> m_modesWindow;
    // The mode the editor showed last, for the next editor made after one was freed.
    QString m_modesSelection;

    // The front-subject road and the gate.
    std::unique_ptr<GateFlow> m_gateFlow;
};

/*
 * Builds the program's parts, ties them together and carries launch, windows and quit. The
 * constructor makes most parts from the platform services; applicationDidFinishLaunching() sets
 * the first hooks, start() puts the docks up, and finishStarting() adds the gate panel, wallpaper,
 * desktop widgets, browser bridge and hot keys. Parts report back through callbacks and signals
 * that land here, and what they say about the app, window title or browser tab in front goes on to
 * GateFlow, while a new mode is spread by modeDidChange(). The settings, modes and welcome windows
 * are made on demand and share one QML engine. Quitting gives the system dock back and writes
 * pending data, and the destructor then takes views down before the parts they read.
 */
#include "Pelorin/AppController.h"

#include "Pelorin/Core/AgentPings.h"
#include "Pelorin/Core/AppBadges.h"
#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/DayChange.h"
#include "Pelorin/Core/DockEdgeGuard.h"
#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/DockUndo.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ExtensionSetup.h"
#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/FocusGlow.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/MinimizedWindows.h"
#include "Pelorin/Core/ModeContext.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/ModeSuggestions.h"
#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Core/ModesNotice.h"
#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/Core/Sounds.h"
#include "Pelorin/Core/Spaces.h"
#include "Pelorin/Core/Trash.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Core/Widgets/OnAir.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Core/Widgets/WordCount.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/CrashReportAlert.h"
#include "Pelorin/DockPanels.h"
#include "Pelorin/ExplainAlert.h"
#include "Pelorin/GateFlow.h"
#include "Pelorin/HotKeyCommands.h"
#include "Pelorin/ModesNoticeAlert.h"
#include "Pelorin/NoticeAlert.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/FolderPicker.h"
#include "Pelorin/Platform/LanguageModel.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/ScreenBlanking.h"
#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/Platform/TerminationSignal.h"
#include "Pelorin/Platform/UrlOpener.h"
#include "Pelorin/TrashAlert.h"
#include "Pelorin/UI/Dock/DockView.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Editor/ModeEditorModel.h"
#include "Pelorin/UI/Gate/GateView.h"
#include "Pelorin/UI/Gate/GateViewModel.h"
#include "Pelorin/UI/Kit/AccessibleQuickTypes.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Kit/Sight.h"
#include "Pelorin/UI/Onboarding/OnboardingModel.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"
#include "Pelorin/UI/Wallpaper/WallpaperWindow.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsPanel.h"
#include "Pelorin/UI/Widgets/GalleryPlace.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Windowing/FloatingPanel.h"
#include "Pelorin/UI/Windowing/OnDemandWindow.h"
#include "Pelorin/UI/Windowing/WindowPlacement.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

PELORIN_LOGGING_CATEGORY(lcController, "Controller")

namespace {

// Window levels: the docks float above ordinary windows, the gate above the docks.
constexpr int floatingLevel = 3;
constexpr int modalPanelLevel = 8;

// Written when the welcome window is hidden and read by isFirstRun(). With another text here, a
// user who has no saved modes would be welcomed again.
const QString onboardingDoneKey = QStringLiteral("onboardingDone");

// The least delay for a mode whose daily budget is spent; entryDelayRule() raises shorter delays
// to it.
constexpr double budgetUsedUpDelay = 30;
// The strict setting's least delay. It lifts a delay that is already above zero and leaves a zero
// delay at zero.
constexpr double strictDelay = 30;
// In whole seconds, since countsStoppedDrift() compares it with QDateTime::secsTo().
constexpr double stayCountsFor = 30;

} // namespace

// The order follows the references: a part is made after the ones it is given, so the store comes
// before the engine, and the hot keys, preferences and engine before the hot key commands. Sounds,
// suggestions, recap, context and classifier are not made here; GateFlow gets functions that make
// them when first called.
AppController::AppController(PlatformServices& platform, QObject* parent)
    : QObject(parent), m_platform(platform)
{
    Clock& clock = platform.clock;
    Defaults& defaults = platform.defaults;

    m_store = std::make_unique<ModeStore>(false);
    m_engine = std::make_unique<ModeEngine>(*m_store, defaults, clock);
    m_workspace = std::make_unique<Workspace>(platform.runningApps, platform.appWindows,
                                              platform.appDirectory);
    m_gate = std::make_unique<Gate>();
    m_loginItem = std::make_unique<LoginItem>(platform.launchAtLogin);
    m_preferences = std::make_unique<Preferences>(defaults, platform.systemAppearance);
    // The windows that draw with the kit's theme (the settings, the alerts, the popovers, the
    // folder chooser Pelorin draws itself) take the theme the dock shows.
    const auto followTheme = [this] {
        DesktopAppearance::instance().setDark(m_preferences->themeIsDark());
        m_platform.folderPicker.setDark(m_preferences->themeIsDark());
    };
    // Called once by hand because the signals below report changes only; without this call the
    // first windows would not have the saved theme. The model server below is set up in the same
    // way.
    followTheme();
    connect(m_preferences.get(), &Preferences::systemIsDarkChanged, this, followTheme);
    connect(m_preferences.get(), &Preferences::appearanceChanged, this, followTheme);
    // The model server the settings name, looked for again whenever they change.
    const auto useModelServer = [this] { checkLanguageModel(); };
    useModelServer();
    connect(m_preferences.get(), &Preferences::languageModelAddressChanged, this, useModelServer);
    connect(m_preferences.get(), &Preferences::languageModelNameChanged, this, useModelServer);
    m_bridge = std::make_unique<BrowserBridge>(platform.bridgeListener, platform.processInfo,
                                               platform.urlOpener, clock);
    m_windowTitles = std::make_unique<WindowTitles>(platform.runningApps, platform.appWindows, clock);
    m_focus = std::make_unique<FocusSession>(defaults, clock);
    m_dockReplacement = std::make_unique<DockReplacement>(platform.systemDock, defaults, clock);
    m_trash = std::make_unique<Trash>(platform.trashFolder, clock);
    m_trash->confirmEmpty = &TrashAlert::confirmEmpty;
    m_trash->tell = &NoticeAlert::show;
    m_minimizedWindows = std::make_unique<MinimizedWindows>(platform.runningApps, platform.appWindows,
                                                            clock);
    m_badges = std::make_unique<AppBadges>(platform.badgeCounts);
    m_heldMessages =
        std::make_unique<HeldMessages>(platform.notifications, platform.languageModel, clock);
    m_undo = std::make_unique<DockUndo>(clock);
    m_agentPings = std::make_unique<AgentPings>(platform.runningApps, platform.appDirectory, clock,
                                                platform.folderChanges);
    m_windowPreviews = std::make_unique<WindowPreviews>(platform.windowCapture, platform.runningApps,
                                                        defaults, clock);
    m_wallpaper = std::make_unique<ModeWallpaper>(defaults, platform.screens, clock);
    m_widgets = std::make_unique<Widgets>(platform);
    m_focusGlow = std::make_unique<FocusGlow>(clock, platform.inputIdleTime, defaults);
    m_budget = std::make_unique<DriftBudget>(defaults, clock, platform.inputIdleTime);
    m_dayChange = std::make_unique<DayChange>(clock, platform.systemWake, platform.timeZoneChange);
    m_hotKeys = std::make_unique<HotKeys>(platform.keyGrabber);
    m_hotKeyCommands = std::make_unique<HotKeyCommands>(*m_hotKeys, *m_preferences, *m_engine);
    m_spaces = std::make_unique<Spaces>(platform.displaySpaces);
    m_settingsSelection = std::make_unique<SettingsSelection>();
    m_settingsSelection->select(SettingsPane::general);
    // GateFlow keeps its dealings with the late parts behind these functions, so handing them over
    // makes none of them. The functions hold a plain pointer to the controller, which is why the
    // destructor drops GateFlow itself instead of leaving it to the members' own order.
    m_gateFlow = std::make_unique<GateFlow>(
        GateFlow::Parts{*m_engine, *m_workspace, *m_gate, *m_preferences, *m_bridge,
                        *m_windowTitles, *m_focus, *m_focusGlow, *m_budget, platform.runningApps,
                        platform.onScreenWindows, clock,
                        [this]() -> Classifier& { return classifier(); },
                        [this]() -> ModeSuggestions& { return suggestions(); },
                        [this]() -> SessionRecap& { return recap(); },
                        [this]() -> ModeContext& { return context(); },
                        [this]() -> Sounds& { return sounds(); }, [this] { return isFirstRun(); },
                        [this](const QString& bundleID) { return appName(bundleID); }});

    // Feedback is set through static functions, so these two settings would outlive the
    // controller. The destructor takes both back.
    Feedback::setComposer(&platform.mailComposer);
    Feedback::setTell(&NoticeAlert::show);
    // Nothing moves on blanked screens, nor does the focus timer tick its seconds there.
    const auto followBlanking = [this, &blanking = platform.screenBlanking] {
        Sight::setScreensBlanked(blanking.isBlanked());
        m_widgets->timer().setResting(blanking.isBlanked());
    };
    followBlanking();
    connect(&platform.screenBlanking, &ScreenBlanking::blankedChanged, this, followBlanking);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppController::applicationWillTerminate);
    makeTitledWindows();
}

// The explicit resets matter, because members left alone would go in the reverse of their
// declaration order, whatever they refer to. The settings window is a good example: its handler
// for being hidden uses the preferences, the widgets and the hot keys, so it has to go while those
// still stand.
AppController::~AppController()
{
    // Windows and panels first: their views read the parts.
    m_onboardingWindow.reset();
    m_settingsWindow.reset();
    m_modesWindow.reset();
    m_docks.reset();
    // GateFlow was given a bare pointer to the gate panel in buildGatePanel(), so it goes before
    // the panel and never holds a pointer to a deleted one.
    m_gateFlow.reset();
    m_gatePanel.reset();
    m_desktopPanel.reset();
    m_wallpaper.reset();
    // The QML engine goes after the windows, docks, panels and wallpaper, whose views were made in
    // it. A view must not outlive its engine.
    m_qmlEngine.reset();
    // The hooks hold parts that go before the engine.
    m_engine->entryDelay = nullptr;
    m_engine->onChange = nullptr;
    m_engine->onEdit = nullptr;
    Feedback::setComposer(nullptr);
    Feedback::setTell({});
    Sight::setScreensBlanked(false);
}

// MARK: - Views' access

QObject* AppController::engineObject() const { return m_engine.get(); }
QObject* AppController::workspaceObject() const { return m_workspace.get(); }
QObject* AppController::preferencesObject() const { return m_preferences.get(); }
QObject* AppController::loginItemObject() const { return m_loginItem.get(); }
QObject* AppController::dockReplacementObject() const { return m_dockReplacement.get(); }
QObject* AppController::windowPreviewsObject() const { return m_windowPreviews.get(); }
QObject* AppController::windowTitlesObject() const { return m_windowTitles.get(); }
QObject* AppController::heldMessagesObject() const { return m_heldMessages.get(); }
QObject* AppController::bridgeObject() const { return m_bridge.get(); }
QObject* AppController::hotKeysObject() const { return m_hotKeys.get(); }
QObject* AppController::widgetsObject() const { return m_widgets.get(); }
QObject* AppController::wallpaperObject() const { return m_wallpaper.get(); }
QObject* AppController::settingsSelectionObject() const { return m_settingsSelection.get(); }
QObject* AppController::focusObject() const
{
    return m_focus.get();
}
// Unlike the getters above this is not const, since asking for the classifier may make it.
QObject* AppController::classifierObject()
{
    return &classifier();
}

// Sends address and name together, so a change to either one passes on the current value of the
// other too. The constructor calls it once and then on each change of the two preferences.
void AppController::checkLanguageModel()
{
    m_platform.languageModel.setServer(m_preferences->languageModelAddress(),
                                       m_preferences->languageModelName());
}

// Made on the first call and kept as a child of the controller. That first call goes through
// dockParts(), which in turn makes the classifier, recap, suggestions and context if they are not
// there yet.
QObject* AppController::galleryPlace()
{
    if (!m_galleryPlace)
        m_galleryPlace = new GalleryPlace(dockParts(), this);
    return m_galleryPlace;
}

// One engine serves the titled windows, the cards and the desktop views, so they share compiled
// components and the icon provider. It is made on first use, and the import path and icon provider
// are in place before the first caller can load a view.
QQmlEngine& AppController::qmlEngine()
{
    if (!m_qmlEngine) {
        m_qmlEngine = std::make_unique<QQmlEngine>();
        // The views' module is compiled into the program.
        m_qmlEngine->addImportPath(QStringLiteral("qrc:/"));
        AppIconProvider::install(*m_qmlEngine, *m_workspace);
    }
    return *m_qmlEngine;
}

// MARK: - Parts made on first use

Sounds& AppController::sounds()
{
    if (!m_sounds)
        m_sounds = std::make_unique<Sounds>(*m_preferences, m_platform.systemSounds);
    return *m_sounds;
}

// The suggestions read the calendar of the widgets, so m_widgets has to exist before the first
// call.
ModeSuggestions& AppController::suggestions()
{
    if (!m_suggestions)
        m_suggestions =
            std::make_unique<ModeSuggestions>(m_widgets->calendar(), m_platform.clock,
                                              m_platform.inputIdleTime, m_platform.systemWake);
    return *m_suggestions;
}

// The recap starts from the mode that is current when it is first asked for; later modes reach it
// through modeDidChange(). The day change is connected here, together with the making, so that a
// recap never exists without hearing about a new day.
SessionRecap& AppController::recap()
{
    if (!m_recap) {
        m_recap = std::make_unique<SessionRecap>(m_engine->current(), m_platform.defaults,
                                                 m_platform.clock);
        connect(m_dayChange.get(), &DayChange::dayChanged, m_recap.get(),
                &SessionRecap::dayChanged);
    }
    return *m_recap;
}

// Starts from the mode current at the first call and is told of later ones by modeDidChange().
// Contexts.json, in the application support folder, is the file it is given for its data.
ModeContext& AppController::context()
{
    if (!m_context)
        m_context = std::make_unique<ModeContext>(
            *m_workspace, *m_bridge, m_engine->current(), m_platform.appDirectory, m_platform.clock,
            m_platform.languageModel,
            ApplicationSupport::filePath(QStringLiteral("Contexts.json")));
    return *m_context;
}

// The classifier asks for app names through a guarded pointer. Should the controller be gone, the
// bundle ID itself serves as the name, the same fallback that appName() uses.
Classifier& AppController::classifier()
{
    if (!m_classifier) {
        const QPointer<AppController> self(this);
        m_classifier = std::make_unique<Classifier>(*m_engine, [self](const QString& bundleID) {
            return self ? self->appName(bundleID) : bundleID;
        }, &m_platform.languageModel);
    }
    return *m_classifier;
}

// Finds where the app is installed, then asks the app directory for the name at that place. Both
// steps can fail, and each falls back to the bundle ID, so callers get a text they can show even
// for an app that is not installed.
QString AppController::appName(const QString& bundleID)
{
    const std::optional<QUrl> location = m_workspace->url(bundleID);
    if (!location)
        return bundleID;
    return m_platform.appDirectory.name(*location).value_or(bundleID);
}

// MARK: - Rules

double AppController::entryDelayRule(const Mode& mode, std::optional<double> usedToday, bool focusOn,
                                     Preferences::Strictness strictness)
{
    if (mode.dailyBudget > 0 && usedToday && *usedToday >= mode.dailyBudget)
        return std::max(budgetUsedUpDelay, mode.entryDelay);
    if (!focusOn)
        return 0;
    switch (strictness) {
    case Preferences::Strictness::gentle:
        return 0;
    case Preferences::Strictness::balanced:
        return mode.entryDelay;
    case Preferences::Strictness::strict:
        // A mode without a delay stays without one under strict too, so strictness lengthens
        // existing delays and adds no new ones.
        return mode.entryDelay > 0 ? std::max(strictDelay, mode.entryDelay) : 0;
    }
    // Reached only by a value outside the enum; the switch has no default, which lets the compiler
    // warn when a new strictness is not handled.
    return 0;
}

// Reads the word after the first "--settings-page", so "--settings-page" followed by a page's raw
// name yields that page. A flag that stands last has no value and gives nothing, as does a flag
// that is absent; finishStarting() then opens no settings.
std::optional<SettingsPane> AppController::settingsPageArgument(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--settings-page"));
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return SettingsPane::fromRawValue(arguments.at(at + 1));
}

// Splits the setting at commas and trims each piece. For example " mom ,, urgent call," gives
// "mom" and "urgent call": empty pieces are skipped by the split, blanks inside a word group stay,
// and a piece of blanks alone is dropped. Letter case and repeated words are left as typed.
QStringList AppController::breakThroughWords(const QString& setting)
{
    QStringList words;
    for (const QString& piece : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Spaces and tabs only: a line break stays part of the word.
        qsizetype start = 0;
        qsizetype end = piece.size();
        const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && blank(piece.at(start)))
            ++start;
        while (end > start && blank(piece.at(end - 1)))
            --end;
        // For a piece made of blanks the first loop runs start up to end, so nothing is left to
        // add. An empty word must not get into the list, since a text search for it would match
        // every message.
        if (end > start)
            words.append(piece.mid(start, end - start));
    }
    return words;
}

// Tells whether a short drift that has just ended counts as stopped. With no stay on record it
// does; otherwise the stay must lie at least 30 seconds back, so 29 seconds gives false and 30
// gives true. If the clock was set back, the difference is negative and the drift does not count.
bool AppController::countsStoppedDrift(const std::optional<QDateTime>& stayedAt, const QDateTime& now)
{
    return !stayedAt || stayedAt->secsTo(now) >= stayCountsFor;
}

// Both signs must be missing: no modes saved from before and no finished welcome. Someone with
// saved modes is therefore not welcomed even if the flag was never written, and an absent flag
// reads as not done.
bool AppController::isFirstRun() const
{
    return !m_engine->hadSavedModes()
        && !m_platform.defaults.boolValue(onboardingDoneKey).value_or(false);
}

// Asked anew each time by the suggestions and the held messages, so both may speak up as soon as
// the welcome window has been closed, without a restart.
bool AppController::isQuietBeforeOnboarding() const
{
    return isFirstRun();
}

// MARK: - Launch

void AppController::applicationDidFinishLaunching(const QStringList& arguments)
{
    // SIGTERM quits through the same steps as a quit from the menu.
    connect(&m_platform.terminationSignal, &TerminationSignal::requested, this, &AppController::quit);

    DriftBudget* budget = m_budget.get();
    FocusSession* focus = m_focus.get();
    Preferences* preferences = m_preferences.get();
    // The hook gathers what the rule needs: today's use of this mode, whether focus is on and the
    // strictness. A mode with no entry in the table has no recorded use, which reaches the rule as
    // nothing and leaves the budget out of the decision. The bare pointers are good only while
    // those parts live, hence the clearing of this hook in the destructor.
    m_engine->entryDelay = [budget, focus, preferences](const Mode& mode) {
        // Held in a local because the iterator below points into it; searching a temporary would
        // leave the iterator dangling.
        const QHash<QString, double> used = budget->used();
        const auto entry = used.constFind(mode.id);
        return entryDelayRule(mode, entry == used.cend() ? std::nullopt : std::optional(*entry),
                              focus->isOn(), preferences->strictness());
    };

    const QPointer<AppController> self(this);
    m_focus->onChange = [self](bool isOn) {
        if (self)
            self->focusDidChange(isOn);
    };

    // Update checks would start here with a signing key; this platform has no update framework
    // and its builds carry none (`Updater::hasSigningKey()` is false), so none ever runs.

    if (m_preferences->crashReports())
        Feedback::offerCrashReport(m_preferences->defaults(), Feedback::crashReportFolder(),
                                   &CrashReportAlert::ask);

    start(arguments);
}

void AppController::showModesNotice()
{
    const std::optional<ModesNotice::Text> notice = ModesNotice::atLaunch(*m_engine);
    if (!notice)
        return;
    ModesNoticeAlert::show(*notice);
}

// The first half of the launch, kept to what the bar needs for its first frame. The docks go up,
// the hooks are set, and the widgets, minimized windows and Trash get their first state.
// finishStarting() does the rest.
void AppController::start(const QStringList& arguments)
{
    m_started = true;

    if (isFirstRun())
        showOnboarding();

    // With assistive tools on, the QML views' names need the QtQuick module known before the bar
    // is first asked about.
    m_accessibleQuickTypes = std::make_unique<AccessibleQuickTypes>([this] {
        QQmlComponent component(&qmlEngine());
        component.setData("import QtQuick\nQtObject {}\n", QUrl());
        if (component.isError())
            qCWarning(lcController) << "cannot import QtQuick" << component.errorString();
    });

    m_docks = std::make_unique<DockPanels>(
        *m_preferences, *m_dockReplacement, *m_spaces, *m_engine, m_platform.screens,
        m_platform.onScreenWindows, m_platform.runningApps, m_platform.clock,
        [this](bool joinsAllSpaces) { return makeDockPanel(joinsAllSpaces); });
    m_docks->setScreensBlanked(m_platform.screenBlanking.isBlanked());
    // The docks are the receiver, so the connection ends with them and the bare pointer in the
    // function is never used after they are gone.
    connect(&m_platform.screenBlanking, &ScreenBlanking::blankedChanged, m_docks.get(),
            [docks = m_docks.get(), &blanking = m_platform.screenBlanking] {
                docks->setScreensBlanked(blanking.isBlanked());
            });
    const QPointer<AppController> self(this);
    // True while the pointer rests on one of the cards or a held message's alert is up. The recap,
    // suggestions and context are reached through their makers, so the first question brings them
    // into being if nothing has before.
    m_docks->cardBusy = [self] {
        if (!self)
            return false;
        return self->recap().isHovered() || self->suggestions().isHovered()
            || self->m_undo->isHovered() || self->m_heldMessages->isHovered()
            || self->context().isHovered() || self->m_agentPings->isHovered()
            || self->m_heldMessages->hasAlert();
    };
    // Popovers are recognised by name alone: a visible top-level window counts when its objectName
    // contains "Popover". A new popover window has to carry that word in its name, or the docks
    // will not know it is open.
    m_docks->popoverOpen = [] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWindow* window) {
            return window->isVisible()
                && window->objectName().contains(QLatin1String("Popover"));
        });
    };
    // A held message's alert keeps the docks up without the pointer moving.
    connect(m_heldMessages.get(), &HeldMessages::alertChanged, m_docks.get(),
            &DockPanels::lookAgain);
    m_docks->start();
    installCallbacks();

    // What the bar shows in its first frame: the mode's widgets, the minimized windows and the
    // Trash (watched only while the system dock is replaced).
    m_widgets->sync(m_engine->current(), m_engine->modes());
    m_minimizedWindows->setIsEnabled(m_dockReplacement->isOn());
    m_trash->setIsEnabled(m_dockReplacement->isOn());

    // The rest waits until the docks are on screen.
    const auto rest = [self, arguments] {
        if (self)
            self->finishStarting(arguments);
    };
    // The hook decides when the second half runs. Where none is set, finishStarting() runs at
    // once, inside this call.
    if (afterDocksDrawn)
        afterDocksDrawn(rest);
    else
        rest();
}

// The second half of the launch. Hooks are set before the part that uses them is started: the
// wallpaper's window maker before apply(), the bridge's callbacks before listen(). The front app
// is looked at after the gate panel is built, so GateFlow already has a panel to show.
void AppController::finishStarting(const QStringList& arguments)
{
    buildGatePanel();

    const QPointer<AppController> self(this);
    // The maker returns nothing once the controller is gone. The view is made through a second
    // function, which goes to createView() and can also give nothing, when the QML fails to load.
    m_wallpaper->makeWindow =
        [self](const ScreenInfo& screen,
               const QString& picture) -> std::unique_ptr<ModeWallpaper::Window> {
        if (!self)
            return nullptr;
        return std::make_unique<WallpaperWindow>(
            self->m_platform.panelWindowing, screen, picture,
            [self] {
                return self ? self->createView(QStringLiteral("WallpaperView"), {})
                            : nullptr;
            });
    };
    m_wallpaper->apply(m_engine->current());

    buildDesktopPanel();
    m_docks->repositionDesktopPanel = [self] {
        if (self && self->m_desktopPanel)
            static_cast<DesktopWidgetsPanel*>(self->m_desktopPanel.get())->reposition();
    };

    m_bridge->onTab = [self](const BrowserBridge::Tab& tab) {
        if (self)
            self->tabDidChange(tab);
    };
    m_bridge->onAsk = [self](qint64 browser, qint64 tabID) {
        if (self)
            self->ask(browser, tabID);
    };
    // Looks through the running apps for the process number. Entries without a bundle ID are
    // passed over, and an empty string means that no app was found.
    m_bridge->bundleIDForProcess = [self](qint64 pid) {
        if (!self)
            return QString();
        for (const RunningApps::App& app : self->m_platform.runningApps.runningApplications()) {
            if (app.pid == pid && !app.bundleID.isEmpty())
                return app.bundleID;
        }
        return QString();
    };
    m_windowTitles->onChange = [self](const WindowTitles::Front& front) {
        if (self)
            self->windowDidChange(front);
    };

    m_bridge->installHostManifests();
    // Listening comes after the three hooks above, so the first message from a browser already
    // finds its handlers.
    m_bridge->listen();

    registerHotKeys();

    connect(&m_platform.runningApps, &RunningApps::activated, this, &AppController::appDidActivate);
    connect(&m_platform.runningApps, &RunningApps::frontCleared, m_gateFlow.get(),
            &GateFlow::frontDidClear);
    // The app already in front sent its activation before the connection above was made, so it is
    // handled here by hand. Without this the gate would know nothing of it until the user changed
    // apps.
    if (const std::optional<RunningApps::App> front = m_platform.runningApps.frontmostApplication())
        appDidActivate(*front);

    if (const std::optional<SettingsPane> pane = settingsPageArgument(arguments))
        showSettings(*pane);
    showModesNotice();
}

// Gives the parts their questions and answers. Most functions go through a guarded pointer and
// fall back to a harmless answer when the controller is gone: quiet, not drifting, an empty list
// or no mode. Several are copied from one part to the next, so the order of the assignments
// matters.
void AppController::installCallbacks()
{
    const QPointer<AppController> self(this);

    m_engine->onChange = [self](const Mode& mode) {
        if (self)
            self->modeDidChange(mode);
    };
    m_focusGlow->drifting = [self] { return self && self->isDrifting(); };
    m_budget->spending = [self]() -> std::optional<Mode> {
        return self ? self->budgetSpending() : std::nullopt;
    };
    m_budget->current = [self]() -> std::optional<Mode> {
        return self ? std::optional(self->m_engine->current()) : std::nullopt;
    };

    ModeSuggestions& suggestions = this->suggestions();
    // This copies the function set just above, so m_budget->current must be assigned first; an
    // empty function would be copied without complaint. The same holds for what the held messages
    // and agent pings take from the suggestions further down.
    suggestions.current = m_budget->current;
    suggestions.modes = [self] { return self ? self->m_engine->modes() : QList<Mode>(); };
    // Suggestions keep quiet during a focus session as well as before the welcome is done. The
    // held messages' rule below leaves focus out.
    suggestions.isQuiet = [self] {
        return !self || self->m_focus->isOn() || self->isQuietBeforeOnboarding();
    };
    suggestions.front = [self]() -> std::optional<ModeSuggestions::Front> {
        return self ? self->suggestionFront() : std::nullopt;
    };
    suggestions.onSwitch = [self](const Mode& mode) {
        if (self)
            self->m_engine->requestSwitch(mode);
    };
    suggestions.onShow = [self] {
        if (self)
            self->playCardCue();
    };

    // The same preference decides in modeDidChange() whether windows are tidied, so one switch
    // governs both the tidying and the opening of apps.
    context().opensApps = [self] { return self && self->m_preferences->tidyOnSwitch(); };

    HeldMessages& held = *m_heldMessages;
    held.current = m_budget->current;
    held.modes = suggestions.modes;
    held.isQuiet = [self] { return !self || self->isQuietBeforeOnboarding(); };
    // Uses the engine's own hook, so a switch from a held message meets the same delay as a switch
    // from elsewhere. If that hook is empty, or the controller is gone, the mode's plain delay
    // applies.
    held.entryDelay = [self](const Mode& mode) {
        return self && self->m_engine->entryDelay ? self->m_engine->entryDelay(mode) : mode.entryDelay;
    };
    held.onSwitch = suggestions.onSwitch;
    held.onShow = suggestions.onShow;
    held.breakThrough = [self] {
        return self ? breakThroughWords(self->m_preferences->breakThrough()) : QStringList();
    };
    held.openApp = [self](const QString& bundleID) {
        if (self)
            self->openApp(bundleID);
    };

    m_agentPings->isOn = [self] { return self && self->m_preferences->claudePings(); };
    m_agentPings->onShow = suggestions.onShow;

    m_budget->onUsedUp = [self](const Mode&) {
        if (self)
            self->sounds().play(Sounds::Cue::budgetUsedUp);
    };

    SessionRecap* recap = &this->recap();
    Clock* clock = &m_platform.clock;
    // A short drift goes to the stopped count, unless a stay less than 30 seconds ago rules it
    // out; a long one adds to the drifts. No drift goes into both. The recap is made here if need
    // be, because the function keeps a bare pointer to it.
    m_focusGlow->onDriftEnded = [recap, clock](bool wasShort) {
        if (wasShort) {
            if (countsStoppedDrift(recap->stayedAt, clock->now()))
                recap->countStopped();
        } else {
            ++recap->drifts;
        }
    };
    m_widgets->wordCount().onRead = [recap](const WordCount::Reading& reading) {
        recap->read(reading);
    };

    // An edit refreshes the widgets only. The sound, recap, wallpaper and gate steps of
    // modeDidChange() are left out, as the user has not changed modes.
    m_engine->onEdit = [self] {
        if (self)
            self->m_widgets->sync(self->m_engine->current(), self->m_engine->modes());
    };
}

void AppController::playCardCue()
{
    sounds().play(Sounds::Cue::suggestion);
}

// MARK: - Quit

void AppController::quit()
{
    QCoreApplication::quit();
}

// Runs on aboutToQuit, so a quit from the menu, from SIGTERM or from Qt itself passes through here
// while the parts still exist. A killed or crashed process skips it. The edge guard is turned off
// before the desktop's own dock is brought back, and the modes are flushed before the defaults are
// synced.
void AppController::applicationWillTerminate()
{
    m_dockReplacement->edgeGuard().setIsOn(false);
    m_dockReplacement->restoreDock();
    m_widgets->onAir().restoreForQuit();
    // The last edits reach the disk before the process ends.
    m_store->flush();
    m_platform.defaults.sync();
}

// MARK: - Hot keys

bool AppController::recordingShortcut() const
{
    return m_hotKeyCommands->recordingShortcut();
}

void AppController::setRecordingShortcut(bool recording)
{
    m_hotKeyCommands->setRecordingShortcut(recording);
}

// Can be called again whenever the keys should be taken anew. The hooks are set on the first call
// only, with isInstalled serving as the sign that this was done; the registering below happens on
// each call.
void AppController::registerHotKeys()
{
    HotKeyCommands& commands = *m_hotKeyCommands;
    if (!commands.isInstalled) {
        const QPointer<AppController> self(this);
        commands.isInstalled = [self](const QString& bundleID) {
            return self && self->m_workspace->url(bundleID).has_value();
        };
        commands.toggleFocus = [self] {
            if (!self)
                return;
            // The key works as a toggle: it stops a running session, or starts one without naming
            // a length.
            if (self->m_focus->isOn())
                self->m_focus->stop();
            else
                self->m_focus->start(std::nullopt);
        };
        commands.openApp = [self](const QString& bundleID) {
            if (self)
                self->openApp(bundleID);
        };
    }
    commands.registerHotKeys();
}

// Ignores an app that is not installed. A running app has its windows shown, and only one that is
// not running is launched, so a click does not start a second copy.
void AppController::openApp(const QString& bundleID)
{
    if (!m_workspace->url(bundleID))
        return;
    if (m_workspace->running().contains(bundleID))
        m_workspace->showAllWindows(bundleID);
    else
        m_platform.appDirectory.launch(bundleID);
}

// MARK: - Panels

QList<DockPanel*> AppController::dockPanels() const
{
    return m_docks ? m_docks->dockPanels() : QList<DockPanel*>();
}

// Collects references to the parts for a dock, the gallery or the desktop widgets. The references
// do not keep anything alive, so whoever holds a DockParts has to go before the parts do. Calling
// this makes the classifier, recap, suggestions and context. The functions at the end are guarded
// and do nothing once the controller is gone.
DockParts AppController::dockParts()
{
    const QPointer<AppController> self(this);
    return DockParts{*m_engine,
                     *m_workspace,
                     *m_preferences,
                     classifier(),
                     *m_focus,
                     *m_budget,
                     *m_dockReplacement,
                     *m_trash,
                     *m_minimizedWindows,
                     *m_badges,
                     *m_windowPreviews,
                     *m_widgets,
                     *m_focusGlow,
                     recap(),
                     suggestions(),
                     *m_heldMessages,
                     *m_undo,
                     context(),
                     *m_agentPings,
                     m_platform,
                     [self](const QString& bundleID) {
                         if (self)
                             self->openApp(bundleID);
                     },
                     [self](const std::optional<QString>& modeID) {
                         if (self)
                             self->correctFront(modeID);
                     },
                     [self](const QString& pane) {
                         if (self)
                             self->showSettingsPage(pane);
                     },
                     [self] {
                         if (self)
                             self->showWindowTitlesSetup();
                     },
                     [self](const QString& view, const QVariantMap& properties) -> QObject* {
                         return self ? self->createObject(view, properties) : nullptr;
                     }};
}

// DockPanels calls this for each panel it wants. Every panel gets its own edge, view and model,
// while the parts behind them are shared, so the bars on several screens show the same state.
std::unique_ptr<DockPanel> AppController::makeDockPanel(bool joinsAllSpaces)
{
    auto edge = new DockEdge(m_preferences->dockPosition());
    const QPointer<AppController> self(this);
    FloatingPanel::Content content = [self](DockEdge& edge) -> QQuickItem* {
        if (!self)
            return nullptr;
        auto model = new DockViewModel(self->dockParts(), edge);
        // The bar shows first; the cards, QML views, come right after its first frame.
        auto* view = new DockView(*model, DockView::Cards::afterFirstFrame);
        // The view takes the model by reference, so the model is made first and given to the view
        // afterwards. As a child it is deleted by the base destructor, after the view's own
        // destructor has run, and the reference holds to the end.
        model->setParent(view);
        return view;
    };
    auto panel = std::make_unique<FloatingPanel>(floatingLevel, FloatingPanel::Placement::dock,
                                                 false, joinsAllSpaces, *edge, std::move(content),
                                                 m_platform.panelWindowing, m_platform.clock);
    // The panel was given a reference to the edge, so the edge becomes its child and lives as long
    // as the panel does. buildGatePanel() does the same.
    edge->setParent(panel.get());
    return panel;
}

// Makes an object from one of the compiled-in QML files, with its properties set before bindings
// are first evaluated, so required properties can be passed this way. It gives null and logs the
// reason when loading or making fails. The new object has no parent, so the caller must take it
// over.
QObject* AppController::createObject(const QString& view, const QVariantMap& properties)
{
    QQmlComponent component(&qmlEngine(), viewURL(view));
    QObject* object = component.isError() ? nullptr : component.createWithInitialProperties(properties);
    if (!object)
        qCWarning(lcController) << "cannot make" << view << component.errorString();
    return object;
}

// Like createObject(), but for callers that need something to draw. An object that is not an item
// is deleted here, because the caller gets null and could not free it.
QQuickItem* AppController::createView(const QString& view, const QVariantMap& properties)
{
    QObject* object = createObject(view, properties);
    auto item = qobject_cast<QQuickItem*>(object);
    if (object && !item) {
        qCWarning(lcController) << view << "is not an item";
        delete object;
    }
    return item;
}

// Builds the panel that asks before a blocked app or site is used. Its four buttons come back to
// the controller, which passes them to GateFlow, and cancelling the panel counts as choosing to
// stay.
void AppController::buildGatePanel()
{
    auto edge = new DockEdge(Preferences::DockPosition::bottom);
    const QPointer<AppController> self(this);
    FloatingPanel::Content content = [self](DockEdge&) -> QQuickItem* {
        if (!self)
            return nullptr;
        auto model = new GateViewModel(*self->m_gate, *self->m_engine, *self->m_preferences,
                                       *self->m_budget, self->m_platform.clock);
        model->onStay = [self] {
            if (self)
                self->stay();
        };
        model->onSwitch = [self] {
            if (self)
                self->switchToBlockedOwner();
        };
        model->onAllowOnce = [self] {
            if (self)
                self->allowOnce();
        };
        model->onAddToMode = [self] {
            if (self)
                self->addBlockedToCurrentMode();
        };
        auto* item = new GateView(*model, *self->m_workspace);
        model->setParent(item);
        return item;
    };
    auto panel = std::make_unique<FloatingPanel>(modalPanelLevel,
                                                 FloatingPanel::Placement::center, true, true, *edge,
                                                 std::move(content), m_platform.panelWindowing,
                                                 m_platform.clock);
    edge->setParent(panel.get());
    panel->onCancel = [self] {
        if (self)
            self->stay();
    };
    panel->reduceMotion = [&screens = m_platform.screens] { return screens.reduceMotion(); };
    // GateFlow gets the bare pointer before the next line moves the panel into its member. The
    // panel object itself does not move, so the pointer stays good.
    m_gateFlow->setPanel(panel.get());
    m_gatePanel = std::move(panel);
}

void AppController::buildDesktopPanel()
{
    const QPointer<AppController> self(this);
    auto panel = std::make_unique<DesktopWidgetsPanel>(
        m_platform.screens, m_platform.panelWindowing, m_widgets->desktop(),
        [self]() -> QQuickItem* {
            if (!self)
                return nullptr;
            auto model = new DesktopWidgetsModel(self->dockParts());
            // Lifting goes through the member, so a call that comes before the member is set at
            // the end of this method does nothing.
            model->onLift = [self](bool lifted) {
                if (self && self->m_desktopPanel)
                    static_cast<DesktopWidgetsPanel*>(self->m_desktopPanel.get())->setLifted(lifted);
            };
            QQuickItem* item = self->createView(
                QStringLiteral("DesktopWidgetsView"),
                {{QStringLiteral("desktop"), QVariant::fromValue<QObject*>(model)}});
            // The model belongs to the view once there is one. If the QML could not be made,
            // nobody would own the model, so it is deleted here.
            if (item)
                model->setParent(item);
            else
                delete model;
            return item;
        });
    panel->orderFrontRegardless();
    m_desktopPanel = std::move(panel);
}

// MARK: - Windows

QUrl AppController::viewURL(const QString& view)
{
    return QUrl(QStringLiteral("qrc:/Pelorin/UI/%1.qml").arg(view));
}

// Makes a window on the shared engine, whose root item follows the window's size. Even when the
// QML has errors the window is returned, after logging them, and its rootObject() is then null; a
// caller that measures the root has to check for that.
QQuickView* AppController::makeWindow(const QString& view, const QVariantMap& properties)
{
    auto window = new QQuickView(&qmlEngine(), nullptr);
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource(), which creates the root object at once for a compiled-in
    // file; properties given later would not reach it.
    window->setInitialProperties(properties);
    window->setSource(viewURL(view));
    if (window->status() == QQuickView::Error) {
        for (const QQmlError& error : window->errors())
            qCWarning(lcController) << error.toString();
    }
    return window;
}

// Sets up the three windows without making any. OnDemandWindow calls the maker when the window is
// needed, and closedWindowSeconds goes along for the time after closing.
void AppController::makeTitledWindows()
{
    Clock& clock = m_platform.clock;
    const QPointer<AppController> self(this);
    // What a freed view held goes back: its script objects, the compiled views nothing uses now
    // and the heap pages they leave free.
    const auto freed = [self] {
        if (!self)
            return;
        if (self->m_qmlEngine) {
            // Collecting comes first: a component counts as in use while objects made from it are
            // alive, so the cache can drop more after the garbage is gone.
            self->m_qmlEngine->collectGarbage();
            self->m_qmlEngine->trimComponentCache();
        }
        if (self->releaseFreedMemory)
            self->releaseFreedMemory();
    };
    const auto onDemand = [&](std::function<QQuickView*(AppController&)> make) {
        auto window = std::make_unique<OnDemandWindow>(clock, closedWindowSeconds, [self, make] {
            return self ? make(*self) : nullptr;
        });
        window->onFreed = freed;
        return window;
    };
    m_settingsWindow = onDemand(&AppController::makeSettingsWindow);
    m_onboardingWindow = onDemand(&AppController::makeOnboardingWindow);
    m_modesWindow = onDemand(&AppController::makeModesWindow);
}

// The maker run by OnDemandWindow, possibly more than once in the life of the program. What must
// survive a freed window, such as the page shown, lives in m_settingsSelection and not in the
// window.
QQuickView* AppController::makeSettingsWindow()
{
    QQuickView* window = makeWindow(
        QStringLiteral("SettingsView"),
        {{QStringLiteral("selection"), QVariant::fromValue<QObject*>(m_settingsSelection.get())},
         {QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    window->setTitle(QStringLiteral("Pelorin Settings"));
    window->resize(940, 700);
    window->setMinimumSize(QSize(820, 560));
    // Closing lets go of what the open window held; the page shown is kept by the selection.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            return;
        if (m_preferences->editingDark())
            m_preferences->setEditingDark(std::nullopt);
        // The gallery's widgets would otherwise go on running behind a closed window. Likewise an
        // unfinished shortcut recording is ended below, so it does not stay on with no window to
        // finish it in.
        m_widgets->setIsGalleryOpen(false);
        if (recordingShortcut())
            setRecordingShortcut(false);
    });
    // The gallery's widgets run while the widgets page shows, however the user got there
    // (the sidebar, the modes page), not only when the window was opened on it.
    connect(m_settingsSelection.get(), &SettingsSelection::paneChanged, window, [this, window] {
        if (window->isVisible())
            m_widgets->setIsGalleryOpen(m_settingsSelection->shownPane() == SettingsPane::widgets);
    });
    return window;
}

// The page is selected before the window opens, so a newly made window comes up on it. The mode
// for the widgets page is cleared at the same time; a caller that wants one sets it after this
// call.
void AppController::showSettings(SettingsPane pane)
{
    m_settingsSelection->select(pane);
    m_settingsSelection->setWidgetsMode(QString());

    QQuickWindow* window = m_settingsWindow->open();
    if (!window)
        return;
    // The selection's handler ignores changes made while the window is hidden or not yet made,
    // which is the case when select() runs on a closed window. The gallery is therefore set here
    // as well.
    m_widgets->setIsGalleryOpen(pane == SettingsPane::widgets);
    WindowPlacement::bringForward(*window, m_platform.panelWindowing);
}

// The form for views, which know a page by its raw name. A name that matches no page is ignored.
void AppController::showSettingsPage(const QString& pane)
{
    if (const std::optional<SettingsPane> found = SettingsPane::fromRawValue(pane))
        showSettings(*found);
}

// The window owns the model and the model owns the extension set-up, so freeing the window frees
// all three. Parents are given after makeWindow(), since the window does not exist before that.
QQuickView* AppController::makeOnboardingWindow()
{
    auto setup = new ExtensionSetup(
        *m_workspace, m_platform.appDirectory, m_platform.toolRunner, extensionFolder(),
        BrowserBridge::hostPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    setup->copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    setup->tell = &NoticeAlert::show;
    auto model = new OnboardingModel(*m_engine, *m_workspace, *m_loginItem, *m_bridge, *setup,
                                     m_platform.defaults, *m_preferences);
    QQuickView* window = makeWindow(QStringLiteral("OnboardingView"),
                                    {{QStringLiteral("onboarding"), QVariant::fromValue<QObject*>(model)}});
    model->setParent(window);
    setup->setParent(model);
    const QPointer<AppController> self(this);
    model->onFinish = [self] {
        if (!self)
            return;
        if (QQuickWindow* window = self->m_onboardingWindow->window()) {
            // Closing hides the window, and the handler below then records the welcome as done.
            // Releasing comes second, so that handler is still connected when the window closes.
            window->close();
            self->m_onboardingWindow->release();
        }
    };
    window->setTitle(QStringLiteral("Welcome to Pelorin"));
    const QSize fitting = window->rootObject()
        ? QSize(int(window->rootObject()->implicitWidth()), int(window->rootObject()->implicitHeight()))
        : QSize();
    // isEmpty() is true when either side is zero or less, so a missing root, or one without a
    // height of its own, gives 640 by 520. A root of 700 by 540 gives exactly that, with fractions
    // cut off.
    const QSize size = fitting.isEmpty() ? QSize(640, 520) : fitting;
    // A fixed size with a title and a close button only: no minimising, no resizing.
    window->resize(size);
    window->setMinimumSize(size);
    window->setMaximumSize(size);
    window->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                     | Qt::WindowCloseButtonHint);
    // Any closing counts as done, the close button before the last step too.
    Defaults* defaults = &m_platform.defaults;
    connect(window, &QWindow::visibleChanged, window, [defaults](bool visible) {
        if (!visible)
            defaults->setBool(onboardingDoneKey, true);
    });
    return window;
}

void AppController::showOnboarding()
{
    if (QQuickWindow* window = m_onboardingWindow->open())
        WindowPlacement::bringForward(*window, m_platform.panelWindowing);
}

// The hook may be unset, and then nothing happens.
void AppController::callShowModeEditor()
{
    if (showModeEditor)
        showModeEditor();
}

// The model belongs to the window and goes with it, so the chosen mode is kept in m_modesSelection
// for the next window. A remembered mode that has since been deleted is not selected.
QQuickView* AppController::makeModesWindow()
{
    auto model = new ModeEditorModel(*m_engine, *m_workspace);
    const QPointer<AppController> self(this);
    model->onOpenGallery = [self](const QString& modeID) {
        if (!self)
            return;
        // Showing the settings clears the widgets mode, so it is set afterwards.
        self->showSettings(SettingsPane::widgets);
        self->m_settingsSelection->setWidgetsMode(modeID);
    };
    // A new editor opens on the mode the last one showed, while that mode is still there.
    const QList<Mode> modes = m_engine->modes();
    if (std::any_of(modes.cbegin(), modes.cend(),
                    [this](const Mode& mode) { return mode.id == m_modesSelection; }))
        model->setSelection(m_modesSelection);
    // Connected after the selection above is restored, so from here on the member follows what the
    // user picks.
    connect(model, &ModeEditorModel::selectionChanged, this,
            [this, model] { m_modesSelection = model->selection(); });
    QQuickView* window = makeWindow(QStringLiteral("ModeEditorView"),
                                    {{QStringLiteral("editor"), QVariant::fromValue<QObject*>(model)}});
    model->setParent(window);
    window->setTitle(QStringLiteral("Modes"));
    window->setMinimumSize(QSize(680, 520));
    window->resize(760, 560);
    return window;
}

// Finds the model as a direct child of the window, where makeModesWindow() put it. If the model
// were given another parent, the search would find nothing and the editor would open without
// appear() having run.
void AppController::openModeEditor()
{
    QQuickWindow* window = m_modesWindow->open();
    if (!window)
        return;
    // Opens on the current mode unless a mode is selected already.
    if (auto* model = window->findChild<ModeEditorModel*>(QString(), Qt::FindDirectChildrenOnly))
        model->appear();
    WindowPlacement::bringForward(*window, m_platform.panelWindowing);
}

QQuickWindow* AppController::onboardingWindow() const { return m_onboardingWindow->window(); }
QQuickWindow* AppController::settingsWindow() const { return m_settingsWindow->window(); }
QQuickWindow* AppController::modesWindow() const { return m_modesWindow->window(); }

// MARK: - Explaining alerts

void AppController::showWindowTitlesSetup()
{
    askToReadWindows(
        QStringLiteral("Let Pelorin read window titles"),
        {QStringLiteral("Today Pelorin only knows which app is in front. With window titles it also "
                        "knows what's open inside it, like which document is open in your editor, "
                        "so it can tell work from distraction."),
         QStringLiteral("The same permission lets Pelorin show app badges and, while it replaces "
                        "the desktop's dock, your minimized windows."),
         QStringLiteral("Titles stay on your computer. Pelorin never reads what's inside your "
                        "windows."),
         QStringLiteral("Next, your desktop's settings open. Turn on the switch next to Pelorin.")});
}

void AppController::showDockAccessibilitySetup()
{
    askToReadWindows(
        QStringLiteral("Show badges and minimized windows"),
        {QStringLiteral("The desktop's dock shows app badges (like unread mail) and the windows you "
                        "minimize. For Pelorin to show them too, your desktop needs to let it read "
                        "them."),
         QStringLiteral("Pelorin only reads badges, minimized windows and window titles. Nothing "
                        "leaves your computer."),
         QStringLiteral("Next, your desktop's settings open. Turn on the switch next to Pelorin.")});
}

// The shared road for both explanations. Agreeing first asks for the permission in the ordinary
// way and opens the desktop's settings only if it is still not granted. Choosing "Not Now" changes
// nothing, so the question can come again.
void AppController::askToReadWindows(const QString& message, const QStringList& paragraphs)
{
    // X11 lets every client read window titles: there is nothing to ask for.
    if (m_windowTitles->isTrusted())
        return;
    const QPointer<AppController> self(this);
    ExplainAlert::ask(message, paragraphs, QStringLiteral("Continue"), QStringLiteral("Not Now"),
                      [self](bool proceed) {
                          if (!self || !proceed)
                              return;
                          self->m_windowTitles->requestPermission();
                          if (!self->m_windowTitles->isTrusted())
                              self->m_platform.urlOpener.open(WindowTitles::settingsURL());
                      });
}

// Turning the replacement off takes effect at once, while turning it on waits for the user's
// consent, and cancelling leaves everything as it was. The minimized windows and the Trash are
// switched along with it both times, matching what start() sets at launch.
void AppController::setReplacesDock(bool on)
{
    if (!on) {
        m_dockReplacement->set(false);
        m_minimizedWindows->setIsEnabled(false);
        m_trash->setIsEnabled(false);
        return;
    }
    const QPointer<AppController> self(this);
    ExplainAlert::ask(
        QStringLiteral("Replace the desktop's dock?"),
        {QStringLiteral("Pelorin hides the desktop's dock and takes its place at the bottom of the "
                        "screen."),
         QStringLiteral("Your dock settings are saved. The desktop's dock comes back when you turn "
                        "this off or quit Pelorin.")},
        QStringLiteral("Replace Dock"), QStringLiteral("Cancel"), [self](bool proceed) {
            if (!self || !proceed)
                return;
            self->m_dockReplacement->set(true);
            self->m_minimizedWindows->setIsEnabled(true);
            self->m_trash->setIsEnabled(true);
            // Asked after the dock has been replaced, so refusing the permission costs the badges
            // and minimized windows but not the replacement.
            if (!self->m_windowTitles->isTrusted())
                self->showDockAccessibilitySetup();
        });
}

// Turning previews off never asks, and neither does turning them on once capturing is allowed.
// Otherwise the explanation comes first, and after consent the setting is turned on without
// waiting to see whether access was given.
void AppController::setWindowPreviews(bool on)
{
    if (!on || m_windowPreviews->isAllowed()) {
        m_windowPreviews->set(on);
        return;
    }
    const QPointer<AppController> self(this);
    ExplainAlert::ask(
        QStringLiteral("Show window previews"),
        {QStringLiteral("Rest the pointer on an app in the dock to see its open windows, and click "
                        "one to bring it to the front."),
         QStringLiteral("To take these small pictures, your desktop needs to let Pelorin capture "
                        "windows. Pelorin only captures a window while you're looking at its "
                        "preview, and nothing leaves your computer."),
         QStringLiteral("Next, your desktop asks or opens its settings. Turn on the switch next to "
                        "Pelorin; you may need to reopen Pelorin.")},
        QStringLiteral("Continue"), QStringLiteral("Not Now"), [self](bool proceed) {
            if (!self || !proceed)
                return;
            self->m_windowPreviews->requestAccess();
            self->m_windowPreviews->set(true);
        });
}

// The number comes from outside as a plain int, so it is checked before the cast. The upper bound
// is the cue budgetUsedUp; a cue placed after it in the enum would be ignored until the bound is
// moved.
void AppController::previewSound(int cue)
{
    if (cue >= 0 && cue <= int(Sounds::Cue::budgetUsedUp))
        sounds().preview(Sounds::Cue(cue));
}

// A folder counts only if it holds manifest.json, so an empty or half-made one is passed over. A
// program in /opt/app/bin looks in /opt/app/share/pelorin/extension, and canonicalPath() removes
// the ".." and any links. The result is empty when neither place has the extension.
QString AppController::extensionFolder()
{
    // Installed beside the program's share folder; in a build tree, the sources themselves.
    const QDir installed(QCoreApplication::applicationDirPath()
                         + QStringLiteral("/../share/pelorin/extension"));
    if (installed.exists(QStringLiteral("manifest.json")))
        return installed.canonicalPath();
    const QDir sources(QStringLiteral(PELORIN_EXTENSION_SOURCE_DIR));
    if (sources.exists(QStringLiteral("manifest.json")))
        return sources.canonicalPath();
    return {};
}

// The set-up is made once and kept as a child of the controller, because the alert's answer may
// come after this method has returned. The manifest is written on every call, even if the user
// then cancels the alert.
void AppController::showExtensionSetup()
{
    // The same set-up as the onboarding's step: the manifest goes to the browser's folder at
    // once, made if the browser never ran, so that the extension connects once loaded.
    if (!m_extensionSetup) {
        m_extensionSetup = new ExtensionSetup(
            *m_workspace, m_platform.appDirectory, m_platform.toolRunner, extensionFolder(),
            BrowserBridge::hostPath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), this);
        m_extensionSetup->copyText = [](const QString& text) {
            QGuiApplication::clipboard()->setText(text);
        };
        m_extensionSetup->tell = &NoticeAlert::show;
        m_extensionSetup->askDefaultBrowser();
    }
    m_extensionSetup->installManifest();

    const QPointer<ExtensionSetup> setup(m_extensionSetup);
    ExplainAlert::ask(QStringLiteral("Gate websites too"), {m_extensionSetup->steps()},
                      QStringLiteral("Show Extension Folder"), QStringLiteral("Cancel"),
                      [setup](bool show) {
                          if (show && setup)
                              setup->showExtensionFolder();
                      });
}

void AppController::correctFront(const std::optional<QString>& modeID)
{
    m_gateFlow->correctFront(modeID);
}

// MARK: - The front-subject road

void AppController::appDidActivate(const RunningApps::App& app)
{
    if (m_docks)
        m_docks->lookAtDesktopAgain();
    m_gateFlow->appDidActivate(app);
}

void AppController::windowDidChange(const WindowTitles::Front& front)
{
    m_gateFlow->windowDidChange(front);
}

void AppController::tabDidChange(const BrowserBridge::Tab& tab)
{
    m_gateFlow->tabDidChange(tab);
}

void AppController::focusDidChange(bool isOn)
{
    m_gateFlow->focusDidChange(isOn);
}

// Spreads a mode switch to the parts that follow the mode. The widgets are synced first, and the
// recap is then given today's finished intentions from them. A suggestion still showing is
// dismissed, since it was made for the mode just left. Tidying runs before the context is told,
// and GateFlow comes last, when the other parts already know the new mode.
void AppController::modeDidChange(const Mode& mode)
{
    m_widgets->sync(m_engine->current(), m_engine->modes());
    m_wallpaper->apply(mode);
    sounds().play(Sounds::Cue::modeSwitch);
    recap().modeChanged(mode, m_widgets->intentions().doneToday());
    suggestions().dismiss();
    m_heldMessages->modeChanged(mode);
    if (m_preferences->tidyOnSwitch())
        m_gateFlow->tidyUp();
    context().modeChanged(mode);
    m_focusGlow->restart();
    m_gateFlow->modeDidChange();
}

void AppController::ask(qint64 browser, qint64 tabID)
{
    m_gateFlow->browserAsked(browser, tabID);
}

// Asked by the focus glow through the hook set in installCallbacks(). GateFlow holds the answer,
// as it knows both the mode and what is in front; the two questions below are passed on for the
// same reason.
bool AppController::isDrifting()
{
    return m_gateFlow->isDrifting();
}

std::optional<Mode> AppController::budgetSpending()
{
    return m_gateFlow->budgetSpending();
}

std::optional<ModeSuggestions::Front> AppController::suggestionFront()
{
    return m_gateFlow->suggestionFront();
}

// Reached from the gate's stay button and from cancelling its panel, so both have the same effect.
// This and the three answers below are called from hooks that buildGatePanel() sets.
void AppController::stay()
{
    m_gateFlow->stay();
}

void AppController::switchToBlockedOwner()
{
    m_gateFlow->switchToBlockedOwner();
}

void AppController::allowOnce()
{
    m_gateFlow->allowOnce();
}

void AppController::addBlockedToCurrentMode()
{
    m_gateFlow->addBlockedToCurrentMode();
}

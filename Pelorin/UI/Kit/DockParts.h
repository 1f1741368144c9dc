#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class AgentPings;
class QObject;
class AppBadges;
class Classifier;
class DockReplacement;
class DockUndo;
class DriftBudget;
class FocusGlow;
class FocusSession;
class HeldMessages;
class MinimizedWindows;
class ModeContext;
class ModeEngine;
class ModeSuggestions;
class Preferences;
class SessionRecap;
class Trash;
class WindowPreviews;
class Widgets;
class Workspace;
struct PlatformServices;

// The long-lived parts one dock bar reads and acts on, handed to its view model and, through it,
// to the objects behind the dock's items. All of them outlive every dock panel.
struct DockParts {
    ModeEngine& engine;
    Workspace& workspace;
    Preferences& preferences;
    Classifier& classifier;
    FocusSession& focus;
    DriftBudget& budget;
    DockReplacement& dockReplacement;
    Trash& trash;
    MinimizedWindows& minimizedWindows;
    AppBadges& badges;
    WindowPreviews& windowPreviews;
    Widgets& widgets;
    FocusGlow& focusGlow;
    SessionRecap& recap;
    ModeSuggestions& suggestions;
    HeldMessages& heldMessages;
    DockUndo& undo;
    ModeContext& context;
    AgentPings& agentPings;
    PlatformServices& platform;
    // Opens an app, or brings the running one to the front.
    std::function<void(const QString& bundleID)> openApp;
    // The user's correction of the front subject's verdict: a mode id, or none for no mode.
    std::function<void(const std::optional<QString>& modeID)> correctFront;
    // Opens the settings window on a page, by its stored name ("accounts", "widgets").
    std::function<void(const QString& pane)> showSettings;
    // Asks for the permission to read window titles, explaining it first.
    std::function<void()> askAccessibility;
    // Makes a QML view by its type name ("UndoCard", "WidgetCard")
    // with these properties set, through a QML engine made the first time one is wanted: the
    // views the bar shows only now and then are QML, the bar itself is not. Null on failure.
    std::function<QObject*(const QString& view, const QVariantMap& properties)> makeView;
};

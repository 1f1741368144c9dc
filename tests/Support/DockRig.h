/*
 * Builds the dock's core parts over fake platform services, so that a test can drive them and then
 * read what the dock asked for. The base struct fills the fakes and the mode store in its
 * constructor body, which finishes before the members of `DockRig` are initialised, so a part that
 * reads saved state while being built already finds it there. `parts()` then bundles references to
 * those members with callbacks that write to the recording fields at the end of the rig.
 */
#pragma once

#include "Pelorin/Core/AgentPings.h"
#include "Pelorin/Core/AppBadges.h"
#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/DockUndo.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/FocusGlow.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Core/MinimizedWindows.h"
#include "Pelorin/Core/ModeContext.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/ModeSuggestions.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/Core/Trash.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Kit/DockParts.h"

#include "Support/FakePlatform.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// The platform doubles and the saved modes, set up before the parts that read them.
struct DockRigPlatform {
    DockRigPlatform(const QList<Mode>& modes, const QStringList& installed,
                    const QList<RunningApps::App>& running, const QMap<QString, QString>& names)
    {
        // Set on the same defaults that the parts are later built over, so they read true from the
        // start.
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            platform.defaults.setBool(QString::fromLatin1(flag), true);
        // An empty list is not saved, which leaves the store as it was built instead of holding a
        // saved list of no modes.
        if (!modes.isEmpty())
            store.save(modes);
        // An app without an entry in `names` is called by its id: installed {"a", "b"} with names
        // {"a": "Mail"} gives "Mail" and "b".
        for (const QString& bundleID : installed)
            platform.appDirectory.add(bundleID, names.value(bundleID, bundleID));
        platform.runningApps.setCurrentProcess(1);
        platform.runningApps.setApps(running);
    }

    // Being in the base, these are destroyed after every member of `DockRig`, so the parts may
    // refer to them until their own end.
    FakePlatform platform;
    ModeStore store{true};
};

// Every part a dock bar reads, over the platform doubles: saved modes, installed apps and running
// apps as the test gives them. What the dock opens or corrects is recorded.
struct DockRig : DockRigPlatform {
    // `names` gives installed apps display names other than their ids.
    explicit DockRig(const QList<Mode>& modes = {}, const QStringList& installed = {},
                     const QList<RunningApps::App>& running = {},
                     const QMap<QString, QString>& names = {})
        : DockRigPlatform(modes, installed, running, names)
    {
    }

    DockParts parts()
    {
        // The values are matched by position, so their order must follow the declaration of
        // `DockParts`. The callbacks capture `this`: the rig must stay where it is and outlive the
        // result.
        return DockParts{engine,
                         workspace,
                         preferences,
                         classifier,
                         focus,
                         budget,
                         dockReplacement,
                         trash,
                         minimizedWindows,
                         badges,
                         windowPreviews,
                         widgets,
                         focusGlow,
                         recap,
                         suggestions,
                         heldMessages,
                         undo,
                         context,
                         agentPings,
                         platform.services,
                         [this](const QString& bundleID) { opened.append(bundleID); },
                         [this](const std::optional<QString>& modeID) {
                             // A correction to no mode still takes its place in the list: "work",
                             // then none, gives {"work", "-"}.
                             corrections.append(modeID.value_or(QStringLiteral("-")));
                         },
                         [this](const QString& pane) { settingsShown.append(pane); },
                         [this] { ++accessibilityAsked; },
                         nullptr};
    }

    // Members are initialised in the order they are declared, and later ones take earlier ones:
    // `classifier`, `recap` and `context` need `engine`, and `suggestions` needs `widgets`. Moving
    // one above what it uses would hand it an object not yet built.
    ModeEngine engine{store, platform.defaults, platform.clock};
    Workspace workspace{platform.runningApps, platform.appWindows, platform.appDirectory};
    Preferences preferences{platform.defaults, platform.systemAppearance};
    // The lambda gives the bundle id back unchanged, so display names passed in `names` don't
    // reach the classifier through it.
    Classifier classifier{engine, [](const QString& bundleID) { return bundleID; },
                          &platform.languageModel};
    FocusSession focus{platform.defaults, platform.clock};
    DriftBudget budget{platform.defaults, platform.clock, platform.inputIdleTime};
    DockReplacement dockReplacement{platform.systemDock, platform.defaults, platform.clock};
    Trash trash{platform.trashFolder, platform.clock};
    MinimizedWindows minimizedWindows{platform.runningApps, platform.appWindows, platform.clock};
    AppBadges badges{platform.badgeCounts};
    WindowPreviews windowPreviews{platform.windowCapture, platform.runningApps, platform.defaults,
                                  platform.clock};
    Widgets widgets{platform.services};
    FocusGlow focusGlow{platform.clock, platform.inputIdleTime, platform.defaults};
    SessionRecap recap{engine.current(), platform.defaults, platform.clock};
    ModeSuggestions suggestions{widgets.calendar(), platform.clock, platform.inputIdleTime,
                                platform.systemWake};
    HeldMessages heldMessages{platform.notifications, platform.languageModel, platform.clock};
    DockUndo undo{platform.clock};
    // Not handed out by `parts()`; only `context` takes it.
    BrowserBridge bridge{platform.bridgeListener, platform.processInfo, platform.urlOpener,
                         platform.clock};
    ModeContext context{workspace,        bridge,
                        engine.current(), platform.appDirectory,
                        platform.clock,   platform.languageModel,
                        QString()};
    // The coding agent's session logs: an empty folder that a test may write logs into.
    QTemporaryDir agentLogs;
    // Declared after `agentLogs`, so the folder exists when its path is read and is removed only
    // after this part is gone.
    AgentPings agentPings{platform.runningApps, platform.appDirectory, platform.clock,
                          platform.folderChanges, agentLogs.path()};

    // The lists grow in call order and keep repeats, so a test can check both how often and in
    // what order the dock asked.
    QStringList opened;      // apps the dock asked to open
    QStringList corrections; // verdict corrections, "-" for no mode
    QStringList settingsShown; // settings pages asked for
    int accessibilityAsked = 0;
};

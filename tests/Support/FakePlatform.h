/*
 * Builds a whole set of platform services in memory and bundles them for the application under
 * test. A test creates one FakePlatform, passes on `services`, and then steers the outside world
 * through the named members, which are the very objects the bundle was built from. Construction
 * order matters: the doubles come first, then the choice of Trash, then the bundle that uses both.
 */
#pragma once

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/FolderChanges.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/ScreenBlanking.h"
#include "Pelorin/Platform/SystemWake.h"
#include "Pelorin/Platform/TerminationSignal.h"
#include "Pelorin/Platform/TimeZoneChange.h"
#include "Pelorin/Platform/WebOrigins.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeAppWindows.h"
#include "Support/FakeBadgeCounts.h"
#include "Support/FakeColorScheme.h"
#include "Support/FakeDisplaySpaces.h"
#include "Support/FakeGlobalKeyGrabber.h"
#include "Support/FakeHttpClient.h"
#include "Support/FakeInputIdleTime.h"
#include "Support/FakeDesktopIcons.h"
#include "Support/FakeKeepAwake.h"
#include "Support/FakeKeychain.h"
#include "Support/FakeLanguageModel.h"
#include "Support/FakeLaunchAtLogin.h"
#include "Support/FakeLocalListener.h"
#include "Support/FakeMailComposer.h"
#include "Support/FakeNotificationSource.h"
#include "Support/FakeOnScreenWindows.h"
#include "Support/FakePanelWindowing.h"
#include "Support/FakePowerDevices.h"
#include "Support/FakeCalendarEvents.h"
#include "Support/FakeProcessInfo.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeScreenSource.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/FakeSystemDock.h"
#include "Support/FakeSystemReadings.h"
#include "Support/FakeSystemSounds.h"
#include "Support/FakeToolRunner.h"
#include "Support/FakeTrashFolder.h"
#include "Support/FakeUrlOpener.h"
#include "Support/FakeWindowCapture.h"
#include "Support/FakeSoundServer.h"
#include "Support/FakeCameraUse.h"
#include "Support/FakeMediaPlayers.h"
#include "Support/FakeCoverArt.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFocusedText.h"
#include "Support/FakeFolderPicker.h"
#include "Support/FakeTaskLists.h"
#include "Support/SteppedClock.h"

// Every platform service as a test double, with the set the application is built on.
struct FakePlatform {
    // The language model starts unavailable, as on a machine without one.
    FakePlatform() : FakePlatform(nullptr) {}
    // The same with another Trash (a real one) in place of the double.
    explicit FakePlatform(TrashFolder* trash) : m_trash(trash ? trash : &trashFolder)
    {
        // Runs after all members, `services` included, have been initialised, and overrides the
        // state the double starts with.
        languageModel.available = false;
    }

    SteppedClock clock;
    // Like terminationSignal and webOrigins, this is the platform layer's own class and not a
    // scripted double.
    Defaults defaults{QString()};
    // Starts with no apps and none in front; process 1 counts as the application itself.
    FakeRunningApps runningApps;
    FakeAppWindows appWindows;
    FakeAppDirectory appDirectory;
    FakeGlobalKeyGrabber keyGrabber;
    FakeLaunchAtLogin launchAtLogin;
    FakeSystemSounds systemSounds;
    // Starts light.
    FakeSystemAppearance systemAppearance;
    FakeLocalListener bridgeListener;
    // Knows no processes at first, so parent() answers none until a test adds them.
    FakeProcessInfo processInfo;
    FakeUrlOpener urlOpener;
    // Starts without docks, and a write changes none until the test puts them in `values`.
    FakeSystemDock systemDock;
    // Still here when the constructor was given another Trash, but the bundle then uses that one,
    // so changes made here don't reach the application.
    FakeTrashFolder trashFolder;
    FakeBadgeCounts badgeCounts;
    FakeWindowCapture windowCapture;
    FakeDisplaySpaces displaySpaces;
    // Starts with no screens and the pointer at (0, 0). Waiting for pointer activity is refused
    // until `tellsActivity` is set.
    FakeScreenSource screens;
    // Starts with an empty list, which differs from none: the read succeeds and finds no windows.
    FakeOnScreenWindows onScreenWindows;
    // Windows prepared here report their destruction back to this object, so they must be
    // destroyed before the FakePlatform is.
    FakePanelWindowing panelWindowing;
    TerminationSignal terminationSignal;
    FakeMailComposer mailComposer;
    FakeInputIdleTime inputIdleTime;
    FakeLanguageModel languageModel;
    FakeKeychain keychain;
    FakeToolRunner toolRunner;
    // Emit `woke` to wake the machine.
    SystemWake systemWake;
    // `setBlanked` blanks the screens.
    ScreenBlanking screenBlanking;
    // Can listen from the start; reads give an empty list until a test posts something.
    FakeNotificationSource notifications;
    // Emit `changed` to move the machine to another time zone.
    TimeZoneChange timeZoneChange;
    // Tells nothing: every look at a folder looks at all of it.
    FolderChanges folderChanges;
    // Starts available, with both default devices present and unmuted and the microphone idle. A
    // request that is not settled never gets its reply.
    FakeSoundServer soundServer;
    FakeCameraUse cameraUse;
    // Lists no players at first. Code under test sees no reply to an ask or a send before the test
    // calls settle().
    FakeMediaPlayers mediaPlayers;
    FakeCoverArt coverArt;
    FakeSystemReadings systemReadings;
    // One answer() completes one reading, so several readings need as many calls.
    FakePowerDevices powerDevices;
    FakeKeepAwake keepAwake;
    FakeColorScheme colorScheme;
    FakeFolderPicker folderPicker;
    // Answers nothing until the test does.
    FakeHttpClient http;
    // The services' own origins (the double never connects).
    WebOrigins webOrigins;
    FakeClipboard clipboard;
    FakeFocusedText focusedText;
    FakeTaskLists taskLists;
    FakeCalendarEvents calendarEvents;
    FakeDesktopIcons desktopIcons;

private:
    // Must stay declared after trashFolder, whose address it may take, and before `services`,
    // whose initialiser dereferences it. A Trash passed in is not owned and has to outlive this
    // object.
    TrashFolder* m_trash;

public:
    // Members are initialised in the order they are declared, so this has to stay below every
    // service it names. The entries are positional: a new service must take the same place here as
    // in PlatformServices.
    PlatformServices services{clock,           defaults,       runningApps,
                              appWindows,      appDirectory,   keyGrabber,
                              launchAtLogin,   systemSounds,   systemAppearance,
                              bridgeListener,  processInfo,    urlOpener,
                              systemDock,      *m_trash,       badgeCounts,
                              windowCapture,   displaySpaces,  screens,
                              onScreenWindows, panelWindowing, terminationSignal,
                              mailComposer,    inputIdleTime,  languageModel,
                              keychain,        toolRunner,     systemWake,
                              screenBlanking,  notifications,  timeZoneChange,
                              folderChanges,   soundServer,    cameraUse,
                              mediaPlayers,    coverArt,       systemReadings,
                              powerDevices,    keepAwake,      colorScheme,
                              folderPicker,    http,           webOrigins,
                              clipboard,       focusedText,    taskLists,
                              calendarEvents,  desktopIcons};
};

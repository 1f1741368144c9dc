#include "Pelorin/Platform/Linux/LinuxPlatform.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/AtspiFocusedText.h"
#include "Pelorin/Platform/Linux/BusNotificationMonitor.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Pelorin/Platform/Linux/EdsCalendarEvents.h"
#include "Pelorin/Platform/Linux/EdsTaskLists.h"
#include "Pelorin/Platform/Linux/EwmhAppWindows.h"
#include "Pelorin/Platform/Linux/EwmhDisplaySpaces.h"
#include "Pelorin/Platform/Linux/EwmhOnScreenWindows.h"
#include "Pelorin/Platform/Linux/EwmhRunningApps.h"
#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/GSettingsColorScheme.h"
#include "Pelorin/Platform/Linux/GSettingsSystemDock.h"
#include "Pelorin/Platform/Linux/GioAppDirectory.h"
#include "Pelorin/Platform/Linux/GioSessionBus.h"
#include "Pelorin/Platform/Linux/GioTrashFolder.h"
#include "Pelorin/Platform/Linux/GioUrlOpener.h"
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"
#include "Pelorin/Platform/Linux/LauncherEntryBadges.h"
#include "Pelorin/Platform/Linux/LocalServerLanguageModel.h"
#include "Pelorin/Platform/Linux/LocaltimeZoneChange.h"
#include "Pelorin/Platform/Linux/LogindSystemWake.h"
#include "Pelorin/Platform/Linux/MprisMediaPlayers.h"
#include "Pelorin/Platform/Linux/NetworkCoverArt.h"
#include "Pelorin/Platform/Linux/PortalAppearance.h"
#include "Pelorin/Platform/Linux/PortalFolderPicker.h"
#include "Pelorin/Platform/Linux/ProcCameraUse.h"
#include "Pelorin/Platform/Linux/ProcProcessInfo.h"
#include "Pelorin/Platform/Linux/ProcSystemReadings.h"
#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"
#include "Pelorin/Platform/Linux/PulseSoundServer.h"
#include "Pelorin/Platform/Linux/QtNetworkHttpClient.h"
#include "Pelorin/Platform/Linux/QtScreenSource.h"
#include "Pelorin/Platform/Linux/QuickFolderPicker.h"
#include "Pelorin/Platform/Linux/ScreenSaverKeepAwake.h"
#include "Pelorin/Platform/Linux/SecretServiceKeychain.h"
#include "Pelorin/Platform/Linux/SessionDesktopIcons.h"
#include "Pelorin/Platform/Linux/SigtermPipe.h"
#include "Pelorin/Platform/Linux/SynthesizedSounds.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/UPowerDevices.h"
#include "Pelorin/Platform/Linux/UnixSocketListener.h"
#include "Pelorin/Platform/Linux/X11PanelWindowing.h"
#include "Pelorin/Platform/Linux/XCompositeWindowCapture.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/Linux/XcbClipboard.h"
#include "Pelorin/Platform/Linux/XcbInputIdleTime.h"
#include "Pelorin/Platform/Linux/XcbKeyGrabber.h"
#include "Pelorin/Platform/Linux/XcbScreenBlanking.h"
#include "Pelorin/Platform/Linux/XdgAutostart.h"
#include "Pelorin/Platform/Linux/XdgEmail.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/WebOrigins.h"

#include <QHostAddress>
#include <QIcon>

#include <glib.h>

// Members are made in the order the services depend on each other and destroyed in reverse: the
// window list before the desktop entries it matches against.
struct LinuxPlatform::Parts {
    explicit Parts(const QString& executable)
        : defaults(Defaults::standardFilePath()),
          windowList(XConnection::shared(), entries),
          runningApps(windowList),
          appWindows(windowList),
          appDirectory(entries),
          autostart(executable),
          windowCapture(windowList),
          onScreenWindows(&windowList)
    {
    }

    // First: GIO must not end the process when the session bus goes away.
    GioSessionBus sessionBus;
    SigtermPipe terminationSignal;
    Defaults defaults;
    DesktopEntryIndex entries;
    EwmhWindowList windowList;
    EwmhRunningApps runningApps;
    EwmhAppWindows appWindows;
    GioAppDirectory appDirectory;
    XcbKeyGrabber keyGrabber;
    XdgAutostart autostart;
    SynthesizedSounds sounds;
    DesktopInterfaceSettings interfaceSettings;
    // The portal's colour scheme, else the interface settings': the dock's look and the dark
    // mode switch read this one answer.
    PortalAppearance appearance{interfaceSettings};
    UnixSocketListener bridgeListener;
    ProcProcessInfo processInfo;
    GioUrlOpener urlOpener;
    GSettingsSystemDock systemDock;
    GioTrashFolder trashFolder;
    LauncherEntryBadges badges;
    XCompositeWindowCapture windowCapture;
    EwmhDisplaySpaces displaySpaces;
    QtScreenSource screens{interfaceSettings};
    EwmhOnScreenWindows onScreenWindows;
    X11PanelWindowing panelWindowing;
    XdgEmail mail;
    XcbInputIdleTime idleTime;
    LocalServerLanguageModel languageModel{SystemClock::shared()};
    SecretServiceKeychain keychain{SystemClock::shared()};
    ProcessGroupToolRunner toolRunner;
    LogindSystemWake systemWake;
    XcbScreenBlanking screenBlanking;
    BusNotificationMonitor notifications{entries};
    LocaltimeZoneChange timeZoneChange;
    InotifyFolderChanges folderChanges;
    PulseSoundServer soundServer;
    ProcCameraUse cameraUse;
    MprisMediaPlayers mediaPlayers;
    NetworkCoverArt coverArt;
    ProcSystemReadings systemReadings;
    UPowerDevices powerDevices;
    ScreenSaverKeepAwake keepAwake;
    GSettingsColorScheme colorScheme{appearance};
    // The desktop portal's chooser, else Qt Quick's.
    QuickFolderPicker quickFolderPicker;
    PortalFolderPicker folderPicker{quickFolderPicker};
    QtNetworkHttpClient http{LinuxPlatform::testHttpTimeout()};
    WebOrigins webOrigins{LinuxPlatform::testWebOrigins()};
    XcbClipboard clipboard;
    AtspiFocusedText focusedText;
    EdsTaskLists taskLists;
    EdsCalendarEvents calendarEvents;
    SessionDesktopIcons desktopIcons{toolRunner};
};

WebOrigins LinuxPlatform::testWebOrigins()
{
    WebOrigins origins;
#ifdef PELORIN_TEST_HOOKS
    const QString setting = qEnvironmentVariable("PELORIN_TEST_WEB_ORIGINS");
    for (const QString& entry : setting.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QUrl url(entry.mid(equals + 1).trimmed(), QUrl::StrictMode);
        const std::optional<WebOrigin> origin = WebOrigin::of(url);
        // Only a server on this machine: a key never goes elsewhere by this road.
        const QHostAddress host(url.host());
        if (!origin || host.isNull() || !host.isLoopback())
            continue;
        origins.loopback.insert(entry.left(equals).trimmed(), *origin);
    }
#endif
    return origins;
}

double LinuxPlatform::testHttpTimeout()
{
#ifdef PELORIN_TEST_HOOKS
    bool ok = false;
    const double seconds = qEnvironmentVariable("PELORIN_TEST_HTTP_TIMEOUT").toDouble(&ok);
    return ok && seconds > 0 ? seconds : 0;
#else
    return 0;
#endif
}

LinuxPlatform::LinuxPlatform(const QString& executable)
    : m_parts(std::make_unique<Parts>(executable))
{
    // Without a desktop that names its icon theme, Qt looks only in "hicolor", where most apps
    // install no icon of their own; look where GTK itself falls back to.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    // GIO runs its blocking work (connecting to a bus, the keyring's look-ups, file queries) on
    // a shared pool of threads that by default keeps idle threads waiting for more, so one stayed
    // for good after start-up. They end once idle now, and a rare later task starts one anew.
    g_thread_pool_set_max_unused_threads(0);

    Parts& p = *m_parts;
    // Once installed, Pelorin starts at login in place of a build tree's copy set up before.
    p.autostart.takeOverBuildTreeEntry();
    m_services.reset(new PlatformServices{SystemClock::shared(),
                                          p.defaults,
                                          p.runningApps,
                                          p.appWindows,
                                          p.appDirectory,
                                          p.keyGrabber,
                                          p.autostart,
                                          p.sounds,
                                          p.appearance,
                                          p.bridgeListener,
                                          p.processInfo,
                                          p.urlOpener,
                                          p.systemDock,
                                          p.trashFolder,
                                          p.badges,
                                          p.windowCapture,
                                          p.displaySpaces,
                                          p.screens,
                                          p.onScreenWindows,
                                          p.panelWindowing,
                                          p.terminationSignal,
                                          p.mail,
                                          p.idleTime,
                                          p.languageModel,
                                          p.keychain,
                                          p.toolRunner,
                                          p.systemWake,
                                          p.screenBlanking,
                                          p.notifications,
                                          p.timeZoneChange,
                                          p.folderChanges,
                                          p.soundServer,
                                          p.cameraUse,
                                          p.mediaPlayers,
                                          p.coverArt,
                                          p.systemReadings,
                                          p.powerDevices,
                                          p.keepAwake,
                                          p.colorScheme,
                                          p.folderPicker,
                                          p.http,
                                          p.webOrigins,
                                          p.clipboard,
                                          p.focusedText,
                                          p.taskLists,
                                          p.calendarEvents,
                                          p.desktopIcons});
}

LinuxPlatform::~LinuxPlatform()
{
    m_services.reset();
    // Settings written in the last moments reach the disk before the process ends.
    m_parts->defaults.sync();
    m_parts.reset();
}

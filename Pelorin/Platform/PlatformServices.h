#pragma once

class AppDirectory;
class AppWindows;
class BadgeCounts;
class Clock;
class Defaults;
class FolderChanges;
class DisplaySpaces;
class GlobalKeyGrabber;
class InputIdleTime;
class Keychain;
class LanguageModel;
class LaunchAtLogin;
class LocalListener;
class MailComposer;
class NotificationSource;
class OnScreenWindows;
class PanelWindowing;
class ProcessInfo;
class RunningApps;
class ScreenSource;
class SystemAppearance;
class SystemDock;
class SystemSounds;
class SystemWake;
class TerminationSignal;
class TimeZoneChange;
class ToolRunner;
class TrashFolder;
class UrlOpener;
class WindowCapture;

// The platform layer the application is built on: one object per service, made once by `main`
// (or by a test with doubles) and outliving every part that uses it.
struct PlatformServices {
    Clock& clock;
    Defaults& defaults;
    RunningApps& runningApps;
    AppWindows& appWindows;
    AppDirectory& appDirectory;
    GlobalKeyGrabber& keyGrabber;
    LaunchAtLogin& launchAtLogin;
    SystemSounds& systemSounds;
    SystemAppearance& systemAppearance;
    LocalListener& bridgeListener;
    ProcessInfo& processInfo;
    UrlOpener& urlOpener;
    SystemDock& systemDock;
    TrashFolder& trashFolder;
    BadgeCounts& badgeCounts;
    WindowCapture& windowCapture;
    DisplaySpaces& displaySpaces;
    ScreenSource& screens;
    OnScreenWindows& onScreenWindows;
    PanelWindowing& panelWindowing;
    TerminationSignal& terminationSignal;
    MailComposer& mailComposer;
    InputIdleTime& inputIdleTime;
    LanguageModel& languageModel;
    Keychain& keychain;
    ToolRunner& toolRunner;
    SystemWake& systemWake;
    NotificationSource& notifications;
    TimeZoneChange& timeZoneChange;
    FolderChanges& folderChanges;
};

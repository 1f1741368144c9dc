#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/AppWindows.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class AppDirectory;
class RunningApps;

// Pelorin's one view of the apps on this desktop: which run (two observable lists), which are
// installed, where an app's entry is and what its icon is (cached), which windows an app has and
// whether it shows one, and the app actions of the dock and the controller. Apps are named by
// desktop-file id; an action on an app acts on every running instance with that id.
// Main thread only.
class Workspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<QString> running READ running NOTIFY runningChanged)
    Q_PROPERTY(QStringList runningApps READ runningApps NOTIFY runningAppsChanged)

public:
    // An app the desktop's menus show.
    struct InstalledApp {
        QString bundleID;
        QString name; // the display name
        QString id() const { return bundleID; }
        bool operator==(const InstalledApp&) const = default;
    };

    // One titled window of a running app.
    struct AppWindow {
        // The owning process id shifted left by 16 bits, or-ed with the window's position in that
        // app's window list (untitled windows count too).
        qint64 id = 0;
        QString title; // never empty
        bool isMinimized = false;
        std::optional<QUrl> document; // a file URL only
        // The window itself, so that callers can act on it.
        AppWindows::WindowRef element = 0;
        bool operator==(const AppWindow&) const = default;
    };

    // Reads the running apps at once and follows launches, terminations and activations.
    Workspace(RunningApps& apps, AppWindows& windows, AppDirectory& directory,
              QObject* parent = nullptr);
    ~Workspace() override;

    // Ids of every running app that has one, whatever its activation policy, Pelorin included.
    const QSet<QString>& running() const { return m_running; }
    // Ids of the running apps the dock shows: regular, not Pelorin, each once, oldest launch first.
    const QStringList& runningApps() const { return m_runningApps; }

    // The location of the app's desktop entry; a found one is kept until the entries change.
    std::optional<QUrl> url(const QString& bundleID);
    // The app's icon; a found one is kept until the entries change.
    std::optional<QIcon> icon(const QString& bundleID);
    // The app's display name from its desktop entry; the id itself when no entry is found or
    // the entry has no name.
    QString name(const QString& bundleID);
    // Shows the app's desktop entry in the file manager; nothing when no entry is found.
    void revealInFinder(const QString& bundleID);
    // The installed apps by name, kept until the entries change. Empty (and read again on the
    // next call) while the desktop entries are still being read.
    QList<InstalledApp> installedApps();
    // The titled windows of every running instance, in instance order, then in window order.
    QList<AppWindow> windows(const QString& bundleID);
    // Whether a running instance shows an ordinary window on screen.
    bool hasVisibleWindow(const QString& bundleID);

    void hide(const QString& bundleID);
    void quit(const QString& bundleID);
    void forceQuit(const QString& bundleID);
    // Hides every other running regular app, Pelorin excepted.
    void hideOthers(const QString& bundleID);
    // Unhides every running instance and brings it to the front with all its windows.
    void showAllWindows(const QString& bundleID);

    // A copy of `mode` whose apps keep only the installed ones, in their order.
    Mode keepingInstalledApps(const Mode& mode);

Q_SIGNALS:
    void runningChanged();
    void runningAppsChanged();
    // The installed apps were read (the first time, or again after an install or removal), or
    // icons that were still being read are there now.
    void installedAppsChanged();

private:
    void refreshRunning();
    void directoryChanged();

    RunningApps& m_apps;
    AppWindows& m_windows;
    AppDirectory& m_directory;
    QSet<QString> m_running;
    QStringList m_runningApps;
    QHash<QString, QUrl> m_urls;
    QHash<QString, QIcon> m_icons;
    std::optional<QList<InstalledApp>> m_installedCache;
};

size_t qHash(const Workspace::InstalledApp& app, size_t seed = 0) noexcept;

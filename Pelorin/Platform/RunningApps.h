#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The applications running on this desktop and the requests Pelorin makes of one of them. Apps
// are named by desktop-file id ("firefox-esr"), their `bundleID`. One entry stands for the
// windows of one process that belong to one app: a process whose windows belong to several apps
// (a browser showing web apps in windows of their own) is listed once per app. Main thread only.
class RunningApps : public QObject {
    Q_OBJECT
public:
    // How an app takes part in the desktop: `regular` apps show ordinary windows (and a dock
    // entry); `accessory` apps only panels, docks or windows kept off the task bar; `prohibited`
    // apps no window at all.
    enum class ActivationPolicy { regular, accessory, prohibited };

    // One running application: a process, or the part of it that shows one app's windows.
    struct App {
        // The process id. A client whose process can't be known (it runs on another machine)
        // has a negative stand-in, unique to it; no signal is ever sent to such an app.
        qint32 pid = 0;
        // The desktop-file id; empty when no installed entry matches the app.
        QString bundleID;
        // The app's name as the desktop shows it; empty when it has none.
        QString localizedName;
        // When the process started; nothing when unknown.
        std::optional<QDateTime> launchDate;
        ActivationPolicy activationPolicy = ActivationPolicy::regular;

        bool operator==(const App&) const = default;
    };

    using QObject::QObject;

    // Every running app, in the platform's order.
    virtual QList<App> runningApplications() const = 0;
    // The app whose window is active; nothing when no window is.
    virtual std::optional<App> frontmostApplication() const = 0;
    // This application's own process id.
    virtual qint32 currentProcess() const = 0;

    // Requests to one app (found by its pid and id); none reports whether it was carried out.
    // Hides (minimizes) every window of the app.
    virtual void hide(const App& app) = 0;
    // Brings the app's hidden windows back.
    virtual void unhide(const App& app) = 0;
    // Brings the app to the front: its last active window, or with `allWindows` every window.
    virtual void activate(const App& app, bool allWindows) = 0;
    // Asks the app to quit (it may ask the user first).
    virtual void terminate(const App& app) = 0;
    // Ends the app's process at once, when it is verifiably a process of this user's and not
    // Pelorin itself; otherwise nothing.
    virtual void forceTerminate(const App& app) = 0;

    // The running apps with `bundleID`, in the order of `runningApplications()`.
    QList<App> instances(const QString& bundleID) const;
    // The running app with process id `pid` and id `bundleID`.
    std::optional<App> application(qint32 pid, const QString& bundleID) const;

Q_SIGNALS:
    // An app started (its first window appeared).
    void launched(const RunningApps::App& app);
    // An app ended (its last window went).
    void terminated(const RunningApps::App& app);
    // An app came to the front.
    void activated(const RunningApps::App& app);
    // No app is in front any more: no window is active (every window was minimised or closed,
    // or the desktop itself took the click).
    void frontCleared();
    // Something else about the running apps changed: an app's id, name or activation policy
    // (when the installed entries were read again, or a window changed its kind).
    void changed();
};

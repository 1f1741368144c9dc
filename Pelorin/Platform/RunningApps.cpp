#include "Pelorin/Platform/RunningApps.h"

QList<RunningApps::App> RunningApps::instances(const QString& bundleID) const
{
    QList<App> found;
    if (bundleID.isEmpty())
        return found;
    const QList<App> apps = runningApplications();
    for (const App& app : apps) {
        if (app.bundleID == bundleID)
            found.append(app);
    }
    return found;
}

std::optional<RunningApps::App> RunningApps::application(qint32 pid, const QString& bundleID) const
{
    const QList<App> apps = runningApplications();
    for (const App& app : apps) {
        if (app.pid == pid && app.bundleID == bundleID)
            return app;
    }
    return std::nullopt;
}

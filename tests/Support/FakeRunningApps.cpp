/*
 * Keeps a list of apps and, apart from it, the one in front. Changes made by the test update that
 * state first and then signal, so a listener that asks back sees the new state. Requests from the
 * application change neither.
 */
#include "FakeRunningApps.h"

FakeRunningApps::FakeRunningApps(QObject* parent) : RunningApps(parent) {}

std::optional<RunningApps::App> FakeRunningApps::frontmostApplication() const
{
    if (!m_front)
        return std::nullopt;
    // Looks the app up through application() by pid and bundle ID instead of returning the stored
    // copy.
    return application(m_front->pid, m_front->bundleID);
}

void FakeRunningApps::activate(const App& app, bool allWindows)
{
    m_requests.append(
        {allWindows ? QStringLiteral("activateAll") : QStringLiteral("activate"), app.pid});
}

void FakeRunningApps::launch(const App& app)
{
    m_apps.append(app);
    Q_EMIT launched(app);
}

void FakeRunningApps::end(qint32 pid)
{
    // Copied before the removal, because the signal still needs the app's details. An unknown pid
    // changes nothing and sends nothing.
    std::optional<App> app;
    for (const App& candidate : std::as_const(m_apps)) {
        if (candidate.pid == pid)
            app = candidate;
    }
    if (!app)
        return;
    m_apps.removeIf([pid](const App& a) { return a.pid == pid; });
    // Ending the front app leaves none in front, and only `terminated` tells of it.
    if (m_front && m_front->pid == pid)
        m_front.reset();
    Q_EMIT terminated(*app);
}

void FakeRunningApps::bringToFront(const App& app)
{
    // The app is not added to the list; launch() or setApps() does that.
    m_front = app;
    Q_EMIT activated(app);
}

RunningApps::App makeRunningApp(qint32 pid, const QString& bundleID, const QString& name,
                                std::optional<QDateTime> launchDate,
                                RunningApps::ActivationPolicy policy)
{
    RunningApps::App app;
    app.pid = pid;
    app.bundleID = bundleID;
    app.localizedName = name;
    app.launchDate = launchDate;
    app.activationPolicy = policy;
    return app;
}

#pragma once

#include "Pelorin/Platform/RunningApps.h"

#include <QList>
#include <QString>

// Running apps that a test sets up and changes by hand; requests are recorded, not carried out.
class FakeRunningApps final : public RunningApps {
    Q_OBJECT
public:
    struct Request {
        QString
            action; // "hide", "unhide", "activate", "activateAll", "terminate", "forceTerminate"
        qint32 pid = 0;
        bool operator==(const Request&) const = default;
    };

    explicit FakeRunningApps(QObject* parent = nullptr);

    QList<App> runningApplications() const override { return m_apps; }
    std::optional<App> frontmostApplication() const override;
    qint32 currentProcess() const override { return m_self; }
    void hide(const App& app) override { m_requests.append({QStringLiteral("hide"), app.pid}); }
    void unhide(const App& app) override { m_requests.append({QStringLiteral("unhide"), app.pid}); }
    void activate(const App& app, bool allWindows) override;
    void terminate(const App& app) override
    {
        m_requests.append({QStringLiteral("terminate"), app.pid});
    }
    void forceTerminate(const App& app) override
    {
        m_requests.append({QStringLiteral("forceTerminate"), app.pid});
    }

    // Replaces the list without a notice.
    void setApps(const QList<App>& apps) { m_apps = apps; }
    void setCurrentProcess(qint32 pid) { m_self = pid; }
    // Adds the app and sends `launched`.
    void launch(const App& app);
    // Removes the app and sends `terminated`.
    void end(qint32 pid);
    // Makes the app frontmost and sends `activated`.
    void bringToFront(const App& app);
    // No app in front, without a notice.
    void clearFront() { m_front.reset(); }
    // No app in front, and sends `frontCleared`.
    void leaveFront()
    {
        m_front.reset();
        Q_EMIT frontCleared();
    }

    const QList<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    QList<App> m_apps;
    std::optional<App> m_front;
    qint32 m_self = 1;
    QList<Request> m_requests;
};

// A running app record in one line.
RunningApps::App
makeRunningApp(qint32 pid, const QString& bundleID, const QString& name = {},
               std::optional<QDateTime> launchDate = std::nullopt,
               RunningApps::ActivationPolicy policy = RunningApps::ActivationPolicy::regular);

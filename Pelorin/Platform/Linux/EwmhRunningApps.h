#pragma once

#include "Pelorin/Platform/RunningApps.h"

#include <QString>

#include <optional>
#include <utility>

class EwmhWindowList;

// The running apps of an X11 desktop: the managed windows grouped by their process and their
// app's id, listed in the order their first windows appeared. An app with an ordinary window is
// `regular`, one with only panels or windows kept off the task bar `accessory`. The app in front
// owns the active window. Requests go to the window manager as a pager's: hide minimizes every
// window, unhide maps them again and activates them, activate raises through _NET_ACTIVE_WINDOW,
// terminate closes each window (_NET_CLOSE_WINDOW). Force-terminate sends SIGKILL only to a
// process that the X server confirms owns one of the app's windows, that belongs to this user,
// and that is not Pelorin.
class EwmhRunningApps final : public RunningApps {
    Q_OBJECT
public:
    explicit EwmhRunningApps(EwmhWindowList& list, QObject* parent = nullptr);
    ~EwmhRunningApps() override;

    QList<App> runningApplications() const override { return m_apps; }
    std::optional<App> frontmostApplication() const override;
    qint32 currentProcess() const override;
    void hide(const App& app) override;
    void unhide(const App& app) override;
    void activate(const App& app, bool allWindows) override;
    void terminate(const App& app) override;
    void forceTerminate(const App& app) override;

private:
    using Key = std::pair<qint32, QString>;

    QList<App> compute() const;
    void update();
    void updateFront();
    std::optional<Key> frontKey() const;

    EwmhWindowList& m_list;
    QList<App> m_apps;
    std::optional<Key> m_front;
};

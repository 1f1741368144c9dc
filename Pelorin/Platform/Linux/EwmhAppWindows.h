#pragma once

#include "Pelorin/Platform/AppWindows.h"

class EwmhWindowList;

// The windows of running apps on an X11 desktop, from the managed windows: an app's windows are
// its ordinary clients in list order. Its focused window is the active window when that is one
// of its own, else the one of its windows that was active last; its main window is its top-most
// one that isn't minimized. Titles are _NET_WM_NAME, else WM_NAME; minimized means
// _NET_WM_STATE_HIDDEN (WM_STATE Iconic where the window has no EWMH state). Trust is always
// granted: X11 asks none.
class EwmhAppWindows final : public AppWindows {
public:
    explicit EwmhAppWindows(EwmhWindowList& list);
    ~EwmhAppWindows() override;

    bool isTrusted() const override { return true; }
    bool requestTrust() override { return true; }
    // X11 lets every client read every window; nothing grants or takes back that trust.
    bool canTrustChange() const override { return false; }
    std::optional<QList<Window>> windows(const RunningApps::App& app) override;
    std::optional<WindowRef> focusedWindow(const RunningApps::App& app) override;
    std::optional<WindowRef> mainWindow(const RunningApps::App& app) override;
    std::optional<QString> title(WindowRef window) override;
    Handle observe(const RunningApps::App& app, std::function<void(Notice)> handler) override;
    Handle observeTitle(WindowRef window, std::function<void()> handler) override;
    void restore(WindowRef window) override;
    bool hasVisibleWindow(const QList<RunningApps::App>& apps) override;

private:
    class Watch;

    EwmhWindowList& m_list;
};

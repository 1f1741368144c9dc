#pragma once

#include "Pelorin/Platform/AppWindows.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <map>
#include <memory>

// App windows that a test sets up, changes and observes by hand, by the apps' process ids. Notices
// go out synchronously when the test changes something; `restore` is recorded, not carried out.
class FakeAppWindows final : public AppWindows {
public:
    FakeAppWindows();
    ~FakeAppWindows() override;

    bool isTrusted() const override { return m_trusted; }
    bool requestTrust() override;
    bool canTrustChange() const override { return m_trustCanChange; }
    std::optional<QList<Window>> windows(const RunningApps::App& app) override;
    std::optional<WindowRef> focusedWindow(const RunningApps::App& app) override;
    std::optional<WindowRef> mainWindow(const RunningApps::App& app) override;
    std::optional<QString> title(WindowRef window) override;
    Handle observe(const RunningApps::App& app, std::function<void(Notice)> handler) override;
    Handle observeTitle(WindowRef window, std::function<void()> handler) override;
    void restore(WindowRef window) override { m_restored.append(window); }
    bool hasVisibleWindow(const QList<RunningApps::App>& apps) override;

    // Set-up, without notices.
    void setTrusted(bool trusted) { m_trusted = trusted; }
    // What `requestTrust` grants (it then also sets the trust).
    void setGrantsTrust(bool grants) { m_grants = grants; }
    void setTrustCanChange(bool can) { m_trustCanChange = can; }
    void setWindows(qint32 pid, const QList<Window>& windows) { m_windows[pid] = windows; }
    // The app gives no answer.
    void setUnanswered(qint32 pid) { m_windows[pid] = std::nullopt; }
    void setFocused(qint32 pid, std::optional<WindowRef> window) { m_focused[pid] = window; }
    void setMain(qint32 pid, std::optional<WindowRef> window) { m_main[pid] = window; }
    // No observer can be made for the app.
    void setUnobservable(qint32 pid) { m_unobservable.insert(pid); }
    void setVisible(qint32 pid, bool visible);

    // Changes with notices.
    // Moves the focus and sends `focusedWindowChanged` to the app's observers.
    void focus(qint32 pid, std::optional<WindowRef> window);
    // Changes a window's title and tells its title watchers.
    void retitle(WindowRef window, const std::optional<QString>& title);
    // Sets a window's minimized state and sends the matching notice to its app's observers.
    void setMinimized(WindowRef window, bool minimized);

    int observerCount(qint32 pid) const;
    int titleWatchCount(WindowRef window) const;
    const QList<WindowRef>& restored() const { return m_restored; }
    int windowReads() const { return m_windowReads; }

private:
    struct Watch;
    class Token;
    friend class Token;

    Window* find(WindowRef ref, qint32* owner = nullptr);
    void notify(qint32 pid, Notice notice);

    bool m_trusted = true;
    bool m_grants = true;
    bool m_trustCanChange = true;
    QHash<qint32, std::optional<QList<Window>>> m_windows;
    QHash<qint32, std::optional<WindowRef>> m_focused;
    QHash<qint32, std::optional<WindowRef>> m_main;
    QSet<qint32> m_unobservable;
    QSet<qint32> m_visible;
    QList<WindowRef> m_restored;
    int m_windowReads = 0;
    quint64 m_nextSerial = 1;
    std::map<quint64, std::shared_ptr<Watch>> m_watches;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A window record in one line.
AppWindows::Window makeWindow(AppWindows::WindowRef ref, const std::optional<QString>& title,
                              bool minimized = false);

#pragma once

#include "Pelorin/Platform/AppWindows.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/RunningApps.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Follows the app in front and the title of its focused window, and reports each change as a
// `Front`; with no app in front there is none. It also holds Pelorin's view of the trust that
// reading other apps' windows needs (on X11 that trust is always granted). Pelorin's own windows
// are never tracked: while one of them is in front, the app before it stays tracked. Main thread
// only.
class WindowTitles : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTrusted READ isTrusted NOTIFY isTrustedChanged)
    Q_PROPERTY(std::optional<Front> front READ front NOTIFY frontChanged)

public:
    // The app in front and its window.
    struct Front {
        qint32 pid = 0;
        QString bundleID;
        QString appName; // the app's name, or its id when it has none
        // The focused (else main) window's title, trimmed; nothing without trust, without such a
        // window, when it can't be read or is blank.
        std::optional<QString> title;
        bool operator==(const Front&) const = default;
    };

    // Asks for trust once, starts following activations and the 2-second trust check, and
    // tracks the app in front now.
    WindowTitles(RunningApps& apps, AppWindows& windows, Clock& clock, QObject* parent = nullptr);
    ~WindowTitles() override;

    bool isTrusted() const { return m_isTrusted; }
    // Whether the user can give or take back that trust while Pelorin runs (never on X11).
    bool canTrustChange() const { return m_windows.canTrustChange(); }
    const std::optional<Front>& front() const { return m_front; }

    // Called after each publication that changed `front`, with the new value (not when it
    // becomes none).
    std::function<void(const Front&)> onChange;

    // Asks for trust with the desktop's prompt where it has one; stores the answer.
    void requestPermission();
    // Where the desktop's settings grant that trust; empty on X11, where there is nothing to
    // grant.
    static const QUrl& settingsURL();

Q_SIGNALS:
    void isTrustedChanged();
    void frontChanged();

private:
    void setIsTrusted(bool trusted);
    void track(const RunningApps::App& app);
    // Nothing is in front: nothing is followed.
    void clear();
    void checkTrust();
    void stopObserving();
    void observe(const RunningApps::App& app);
    void windowDidChange();
    void readTitle();
    void publish(const Front& front);

    RunningApps& m_apps;
    AppWindows& m_windows;
    bool m_isTrusted = false;
    std::optional<Front> m_front;
    AppWindows::Handle m_observer;
    // The tracked app (its application element).
    std::optional<RunningApps::App> m_appElement;
    std::optional<AppWindows::WindowRef> m_window;
    AppWindows::Handle m_titleWatch;
    Clock::Handle m_trustTimer;
};

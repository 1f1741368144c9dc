#pragma once

#include "Pelorin/Platform/LaunchAtLogin.h"

#include <QList>

// Launch at login that a test scripts: the session's state, whether registering and
// unregistering take, and when the answers come (`answerAll()`).
class FakeLaunchAtLogin final : public LaunchAtLogin {
public:
    explicit FakeLaunchAtLogin(bool enabled = false) : enabled(enabled) {}

    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on, std::function<void(bool enabled)> done) override;

    // Answers every waiting change, in order.
    void answerAll();
    int pendingCount() const { return m_pending.size(); }

    bool enabled;
    // Off: registering leaves the state as it was (a failure, or waiting for the user's approval).
    bool registerTakes = true;
    // Off: unregistering fails and the entry stays.
    bool unregisterTakes = true;
    // Every change asked for, in order.
    QList<bool> requests;

private:
    QList<std::function<void()>> m_pending;
};

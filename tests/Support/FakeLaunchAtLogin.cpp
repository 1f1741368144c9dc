/*
 * Records each request at once, but changes the state and replies only in answerAll().
 */
#include "FakeLaunchAtLogin.h"

void FakeLaunchAtLogin::setEnabled(bool on, std::function<void(bool enabled)> done)
{
    requests.append(on);
    m_pending.append([this, on, done = std::move(done)] {
        // The flag for the direction asked decides; turning on from false with `registerTakes` off
        // replies false.
        if (on ? registerTakes : unregisterTakes)
            enabled = on;
        done(enabled);
    });
}

void FakeLaunchAtLogin::answerAll()
{
    while (!m_pending.isEmpty()) {
        const auto answer = m_pending.takeFirst();
        answer();
    }
}

#pragma once

#include "Pelorin/Platform/OnScreenWindows.h"

// An on-screen window list that a test sets. Reads are answered at once, or, with
// `answersAtOnce` off, held until `answer()`. Changes are reported by the test.
class FakeOnScreenWindows final : public OnScreenWindows {
public:
    void read(std::function<void(std::optional<QList<Window>>)> done) override;
    void follow(std::function<void()> changed) override { m_changed = std::move(changed); }

    // Whether someone follows the list.
    bool followed() const { return bool(m_changed); }
    // Tells the follower the list changed (after the test changed `windows`).
    void reportChange()
    {
        if (m_changed)
            m_changed();
    }

    // Answers the held reads with the current list.
    void answer();
    int heldReads() const { return int(m_held.size()); }

    // Nothing: the list can't be read.
    std::optional<QList<Window>> windows = QList<Window>();
    bool answersAtOnce = true;
    int reads = 0;

private:
    QList<std::function<void(std::optional<QList<Window>>)>> m_held;
    std::function<void()> m_changed;
};

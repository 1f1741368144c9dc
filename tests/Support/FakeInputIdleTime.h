#pragma once

#include "Pelorin/Platform/InputIdleTime.h"

#include <utility>

// Idle time that a test sets; by default the user has just touched the keyboard. It watches for
// input only when `canWatch` is set; `input()` then tells the watcher, as the next keypress would.
class FakeInputIdleTime final : public InputIdleTime {
public:
    std::optional<double> seconds() override
    {
        ++asked;
        return idle;
    }

    bool watchForInput(std::function<void()> onInput) override
    {
        if (!canWatch)
            return false;
        ++watched;
        m_onInput = std::move(onInput);
        return true;
    }

    // The user touches the keyboard: the idle time starts again from 0 and a watcher is told.
    void input()
    {
        idle = 0.0;
        if (auto onInput = std::exchange(m_onInput, {}))
            onInput();
    }

    std::optional<double> idle = 0.0;
    bool canWatch = false;
    // How often `seconds` was called.
    int asked = 0;
    // How often a watch was asked for.
    int watched = 0;

private:
    std::function<void()> m_onInput;
};

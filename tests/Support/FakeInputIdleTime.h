#pragma once

#include "Pelorin/Platform/InputIdleTime.h"

// Idle time that a test sets; by default the user has just touched the keyboard.
class FakeInputIdleTime final : public InputIdleTime {
public:
    std::optional<double> seconds() const override
    {
        ++asked;
        return idle;
    }

    std::optional<double> idle = 0.0;
    // How often `seconds` was called.
    mutable int asked = 0;
};

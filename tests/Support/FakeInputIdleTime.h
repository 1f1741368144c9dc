#pragma once

#include "Pelorin/Platform/InputIdleTime.h"

// Idle time that a test sets; by default the user has just touched the keyboard.
class FakeInputIdleTime final : public InputIdleTime {
public:
    std::optional<double> seconds() const override { return idle; }

    std::optional<double> idle = 0.0;
};

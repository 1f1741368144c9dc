#pragma once

#include <optional>

// How long the user has left the keyboard and the pointer alone.
class InputIdleTime {
public:
    virtual ~InputIdleTime() = default;

    // Seconds since the last keyboard or pointer input of the session; nothing when the system
    // can't tell.
    virtual std::optional<double> seconds() const = 0;
};

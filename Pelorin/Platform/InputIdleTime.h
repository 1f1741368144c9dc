#pragma once

#include <functional>
#include <optional>

// How long the user has left the keyboard and the pointer alone.
class InputIdleTime {
public:
    virtual ~InputIdleTime() = default;

    // Seconds since the last keyboard or pointer input of the session; nothing when the system
    // can't tell. Not const: asking may leave the system a watch that keeps the answer current.
    virtual std::optional<double> seconds() = 0;

    // Tells `onInput` once, on the calling thread, when the next keyboard or pointer input
    // happens, so that a caller waiting for the user to come back need not keep asking
    // `seconds`. A later call replaces a watch still waiting. False when the system can't
    // watch (nothing will be told); the caller then keeps asking.
    virtual bool watchForInput(std::function<void()> onInput)
    {
        (void)onInput;
        return false;
    }
};

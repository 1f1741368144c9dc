#pragma once

#include <functional>

// Whether the desktop session starts Pelorin by itself when the user logs in.
class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;

    // What the session will do at the next login. Reads from disk: for start-up only.
    virtual bool isEnabled() const = 0;
    // Registers (on) or unregisters Pelorin, off the main thread. `done` runs later on the calling
    // thread with the state read back afterwards, whether or not the change took.
    virtual void setEnabled(bool on, std::function<void(bool enabled)> done) = 0;
};

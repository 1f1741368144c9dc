#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

// Time for every logic timer and wait in Pelorin. The real clock runs on the main loop; the test
// clock is stepped by hand so that no test sleeps.
class Clock {
public:
    // A scheduled action. Destroying the handle cancels it; an action may destroy its own handle.
    class Timer {
    public:
        virtual ~Timer() = default;
    };
    using Handle = std::unique_ptr<Timer>;

    virtual ~Clock() = default;

    // Wall-clock time (what dates and deadlines are stored in).
    virtual QDateTime now() const = 0;
    // Seconds on a continuous clock: it keeps counting while the machine sleeps.
    virtual double uptime() const = 0;

    // Runs `action` once, `seconds` from now on the continuous clock, on the calling thread.
    [[nodiscard]] virtual Handle after(double seconds, std::function<void()> action) = 0;
    // Runs `action` every `seconds` until the handle is destroyed; `tolerance` is the slack the
    // timer may take to save wake-ups.
    [[nodiscard]] virtual Handle every(double seconds, std::function<void()> action,
                                       double tolerance = 0) = 0;
};

#pragma once

#include "Pelorin/Platform/Clock.h"

// The real clock. One-shot waits run on a CLOCK_BOOTTIME timer descriptor, so a wait that spans
// a suspend ends on time after resume; repeating timers are Qt timers on the main loop.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double uptime() const override;
    Handle after(double seconds, std::function<void()> action) override;
    Handle every(double seconds, std::function<void()> action, double tolerance = 0) override;

    // The process-wide instance.
    static SystemClock& shared();
};

#pragma once

#include "Pelorin/Platform/Clock.h"

#include <map>
#include <memory>
#include <optional>

// A clock that moves only when a test steps it. Due actions run during `advance`, in the order
// of their due times, with `now()` set to each one's due time while it runs.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime));
    ~SteppedClock() override;

    QDateTime now() const override;
    double uptime() const override;
    Handle after(double seconds, std::function<void()> action) override;
    Handle every(double seconds, std::function<void()> action, double tolerance = 0) override;

    // Moves both clocks forward, running what falls due on the way.
    void advance(double seconds);
    // Moves only the wall clock (a clock change or a time-zone jump); runs nothing.
    void shiftWall(double seconds);
    // Actions still scheduled.
    int scheduledCount() const;
    // How long until the first action still scheduled falls due; none while nothing is.
    std::optional<double> nextDueIn() const;

private:
    struct Entry;
    class Token;
    friend class Token;

    double m_uptime = 1000.0;
    QDateTime m_wall;
    quint64 m_nextSerial = 1;
    // Keyed by (due time, serial) so equal due times keep the order they were scheduled in.
    std::map<std::pair<double, quint64>, std::shared_ptr<Entry>> m_entries;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/SystemReadings.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <optional>

// The model of the system widget: while a system card shows, samples the machine's own battery,
// the CPU load, the memory and the home's disk every 3 seconds as whole percents, with the last
// 30 CPU values for a graph. The graph's values outlive a pause (a switch to a mode without the
// card and back) as long as they fall within the graph's span. The samples are read on a
// worker; the model lives on the main thread.
class SystemStats final : public SwitchedFeed {
    Q_OBJECT
    // { percent, isCharging, onPower }, or undefined without a battery.
    Q_PROPERTY(QVariant battery READ batteryValue NOTIFY batteryChanged)
    // Whole percents, or undefined while unknown.
    Q_PROPERTY(QVariant cpu READ cpuValue NOTIFY cpuChanged)
    Q_PROPERTY(QVariant memory READ memoryValue NOTIFY memoryChanged)
    Q_PROPERTY(QVariant disk READ diskValue NOTIFY diskChanged)
    // Oldest first, at most 30.
    Q_PROPERTY(QList<int> cpuHistory READ cpuHistory NOTIFY cpuHistoryChanged)

public:
    struct Battery {
        int percent = 0; // of the battery's present full capacity; not clamped
        bool isCharging = false;
        bool onPower = false; // the machine runs from its adapter
        bool operator==(const Battery&) const = default;
    };

    static constexpr double interval = 3.0;
    static constexpr double tolerance = 0.5;
    static constexpr int historyLength = 30;
    // The time the graph spans; values and counters older than this are dropped on a start.
    static constexpr double historySpan = historyLength * interval;

    SystemStats(SystemReadings& readings, Clock& clock, QObject* parent = nullptr);
    ~SystemStats() override;


    const std::optional<Battery>& battery() const { return m_battery; }
    std::optional<int> cpu() const { return m_cpu; }
    std::optional<int> memory() const { return m_memory; }
    std::optional<int> disk() const { return m_disk; }
    const QList<int>& cpuHistory() const { return m_cpuHistory; }

    // The machine's own battery among the supplies: the first battery that is not a peripheral's
    // and whose charge can be read; plugged in when any adapter is online.
    static std::optional<Battery> batteryOf(const QList<SystemReadings::PowerSupply>& supplies);
    // The load between two readings of the tick counters; none when no tick passed.
    static std::optional<int> cpuPercent(const SystemReadings::CpuTicks& previous,
                                         const SystemReadings::CpuTicks& current);
    // The share of memory not available to programs.
    static std::optional<int> memoryPercent(std::optional<qint64> total, std::optional<qint64> available);
    // The share of the disk in use, as the unprivileged user sees it.
    static std::optional<int> diskPercent(std::optional<qint64> usable, std::optional<qint64> used);

Q_SIGNALS:
    void batteryChanged();
    void cpuChanged();
    void memoryChanged();
    void diskChanged();
    void cpuHistoryChanged();

protected:
    void start() override;
    void stop() override;

private:
    void read();
    void take(const SystemReadings::Sample& sample);
    QVariant batteryValue() const;
    QVariant cpuValue() const;
    QVariant memoryValue() const;
    QVariant diskValue() const;

    SystemReadings& m_readings;
    Clock& m_clock;
    std::optional<Battery> m_battery;
    std::optional<int> m_cpu;
    std::optional<int> m_memory;
    std::optional<int> m_disk;
    QList<int> m_cpuHistory;
    QList<double> m_cpuHistoryTimes; // the uptime of each value
    Clock::Handle m_timer;
    std::optional<SystemReadings::CpuTicks> m_lastTicks;
    double m_lastTicksTime = 0;
    // One sample at a time.
    bool m_reading = false;
};

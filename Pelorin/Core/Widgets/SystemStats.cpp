#include "Pelorin/Core/Widgets/SystemStats.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// Whole percent, halves away from zero.
int percentOf(double part, double whole)
{
    return static_cast<int>(std::lround(part / whole * 100.0));
}

template <typename T>
QVariant variantOf(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

SystemStats::SystemStats(SystemReadings& readings, Clock& clock, QObject* parent)
    : SwitchedFeed(parent), m_readings(readings), m_clock(clock)
{
}

SystemStats::~SystemStats() = default;

void SystemStats::start()
{
    // What the graph held before the pause stays while it is recent: a mode switch doesn't
    // leave the graph empty. The counters too, so the first sample already gives a load.
    const double now = m_clock.uptime();
    qsizetype stale = 0;
    while (stale < m_cpuHistoryTimes.size() && now - m_cpuHistoryTimes.at(stale) > historySpan)
        ++stale;
    if (stale > 0) {
        m_cpuHistory.remove(0, stale);
        m_cpuHistoryTimes.remove(0, stale);
        Q_EMIT cpuHistoryChanged();
    }
    if (m_lastTicks && now - m_lastTicksTime > historySpan)
        m_lastTicks.reset();
    read();
    const QPointer<SystemStats> self(this);
    m_timer = m_clock.every(
        interval,
        [self] {
            if (self)
                self->read();
        },
        tolerance);
}

void SystemStats::stop()
{
    // A sample under way still comes in: it brings the battery, memory and disk, not the CPU.
    // The graph's values and the counters wait for the next start.
    m_timer.reset();
}

void SystemStats::read()
{
    // A worker still busy with the last sample is not handed another.
    if (m_reading)
        return;
    m_reading = true;
    m_readings.read(this, [this](SystemReadings::Sample sample) {
        m_reading = false;
        take(sample);
    });
}

void SystemStats::take(const SystemReadings::Sample& sample)
{
    const std::optional<Battery> battery = batteryOf(sample.supplies);
    if (battery != m_battery) {
        m_battery = battery;
        Q_EMIT batteryChanged();
    }

    // The load counts within one run of the sampler only.
    if (sample.cpu && isActive()) {
        if (m_lastTicks) {
            if (const std::optional<int> cpu = cpuPercent(*m_lastTicks, *sample.cpu)) {
                if (cpu != m_cpu) {
                    m_cpu = cpu;
                    Q_EMIT cpuChanged();
                }
                m_cpuHistory.append(*cpu);
                m_cpuHistoryTimes.append(m_clock.uptime());
                while (m_cpuHistory.size() > historyLength) {
                    m_cpuHistory.removeFirst();
                    m_cpuHistoryTimes.removeFirst();
                }
                Q_EMIT cpuHistoryChanged();
            }
        }
        m_lastTicks = sample.cpu;
        m_lastTicksTime = m_clock.uptime();
    }

    const std::optional<int> memory = memoryPercent(sample.memoryTotal, sample.memoryAvailable);
    if (memory != m_memory) {
        m_memory = memory;
        Q_EMIT memoryChanged();
    }
    const std::optional<int> disk = diskPercent(sample.diskUsable, sample.diskUsed);
    if (disk != m_disk) {
        m_disk = disk;
        Q_EMIT diskChanged();
    }
}

std::optional<SystemStats::Battery>
SystemStats::batteryOf(const QList<SystemReadings::PowerSupply>& supplies)
{
    using Type = SystemReadings::PowerSupply::Type;
    std::optional<Battery> found;
    for (const SystemReadings::PowerSupply& supply : supplies) {
        if (supply.type != Type::battery || supply.isPeripheral)
            continue;
        std::optional<int> percent;
        if (supply.now && supply.full && *supply.full > 0)
            percent = percentOf(double(*supply.now), double(*supply.full));
        else if (supply.capacity)
            percent = int(*supply.capacity);
        if (!percent)
            continue;
        found = Battery{*percent, supply.isCharging, false};
        break;
    }
    if (!found)
        return std::nullopt;
    for (const SystemReadings::PowerSupply& supply : supplies) {
        if (supply.type != Type::battery && supply.online)
            found->onPower = true;
    }
    return found;
}

std::optional<int> SystemStats::cpuPercent(const SystemReadings::CpuTicks& previous,
                                           const SystemReadings::CpuTicks& current)
{
    // Counters only grow; a difference taken across a wrap of the counter still comes out right.
    const quint64 busy = current.busy - previous.busy;
    const quint64 total = busy + (current.idle - previous.idle);
    if (total == 0)
        return std::nullopt;
    return percentOf(double(busy), double(total));
}

std::optional<int> SystemStats::memoryPercent(std::optional<qint64> total, std::optional<qint64> available)
{
    if (!total || !available || *total <= 0)
        return std::nullopt;
    const qint64 used = *total - std::clamp<qint64>(*available, 0, *total);
    return percentOf(double(used), double(*total));
}

std::optional<int> SystemStats::diskPercent(std::optional<qint64> usable, std::optional<qint64> used)
{
    if (!usable || !used || *usable <= 0)
        return std::nullopt;
    return percentOf(double(std::clamp<qint64>(*used, 0, *usable)), double(*usable));
}

QVariant SystemStats::batteryValue() const
{
    if (!m_battery)
        return {};
    return QVariantMap{{QStringLiteral("percent"), m_battery->percent},
                       {QStringLiteral("isCharging"), m_battery->isCharging},
                       {QStringLiteral("onPower"), m_battery->onPower}};
}

QVariant SystemStats::cpuValue() const
{
    return variantOf(m_cpu);
}

QVariant SystemStats::memoryValue() const
{
    return variantOf(m_memory);
}

QVariant SystemStats::diskValue() const
{
    return variantOf(m_disk);
}

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The machine's load figures as the kernel keeps them, read off the calling thread: the CPU's
// tick counters, the memory, the home folder's file system and the power supplies.
class SystemReadings {
public:
    // Ticks spent since boot, all CPUs together.
    struct CpuTicks {
        quint64 busy = 0; // user, nice, system, interrupts and stolen time
        quint64 idle = 0; // idle and waiting for input or output
        bool operator==(const CpuTicks&) const = default;
    };

    // One power supply: a battery, the mains adapter, or a device's own battery.
    struct PowerSupply {
        enum class Type { battery, mains, other };
        Type type = Type::other;
        // A battery of a peripheral (a mouse), not one that powers the machine.
        bool isPeripheral = false;
        bool isCharging = false;
        // Mains and other adapters: whether it is plugged in.
        bool online = false;
        // What the battery holds now and when full, in one unit (energy or charge); else the
        // kernel's own percent.
        std::optional<qint64> now;
        std::optional<qint64> full;
        std::optional<qint64> capacity;
        bool operator==(const PowerSupply&) const = default;
    };

    struct Sample {
        std::optional<CpuTicks> cpu;
        // Kilobytes; none when unreadable.
        std::optional<qint64> memoryTotal;
        std::optional<qint64> memoryAvailable;
        // Bytes of the home's file system: all of it as the unprivileged user sees it (used plus
        // available) and what is in use.
        std::optional<qint64> diskUsable;
        std::optional<qint64> diskUsed;
        QList<PowerSupply> supplies;
        bool operator==(const Sample&) const = default;
    };

    using Reply = std::function<void(Sample)>;

    virtual ~SystemReadings() = default;

    // Takes one sample away from the calling thread and answers on `context`'s thread, never once
    // `context` is gone.
    virtual void read(QObject* context, Reply reply) = 0;
};

#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/PowerDevices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

// The model of the batteries widget: this computer's own battery first, then every wireless
// device that reports a level, sorted by name. Reads when it starts and again whenever the
// power service tells of a change, while a batteries card shows. A reading that finds no power
// service is tried again, ever less often, until one answers. Main thread only.
class DeviceBatteries final : public SwitchedFeed {
    Q_OBJECT
    // Each device as { name, symbol, percent, isCharging, id, parts: [{ name, percent }] }.
    Q_PROPERTY(QVariantList devices READ deviceList NOTIFY devicesChanged)
    // False once the power service turned out to be missing.
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)

public:
    // One battery of a device with several (an earbud, the case).
    struct Part {
        QString name; // "Left", "Right", "Case", or what the power service calls it
        int percent = 0;
        bool operator==(const Part&) const = default;
    };
    struct Device {
        QString name; // "This Computer" for the machine itself
        QString symbol;
        int percent = 0; // not clamped
        bool isCharging = false;
        QString id; // the device's stable name
        // Where the power service lists each battery of the device as a device of its own
        // (sharing the device's address); empty otherwise.
        QList<Part> parts = {};
        bool operator==(const Device&) const = default;
    };

    static const QString computerName;

    // The first wait before reading again after the service didn't answer, and the longest.
    static constexpr double firstRetrySeconds = 5;
    static constexpr double longestRetrySeconds = 60;

    DeviceBatteries(PowerDevices& source, Clock& clock, QObject* parent = nullptr);
    ~DeviceBatteries() override;

    const QList<Device>& devices() const { return m_devices; }
    bool isAvailable() const { return m_isAvailable; }

    // Starts a reading unless one is under way; one under way reads again when it ends.
    Q_INVOKABLE void read();

    // The list the card shows, from the power service's devices.
    static QList<Device> devicesFrom(const QList<PowerDevices::Device>& found);
    // The symbol that pictures a device of this name and type.
    static QString symbol(const QString& name, const QString& type);

Q_SIGNALS:
    void devicesChanged();
    void isAvailableChanged();

protected:
    void start() override;
    void stop() override;

private:
    void take(const std::optional<QList<PowerDevices::Device>>& found);
    QVariantList deviceList() const;

    PowerDevices& m_source;
    Clock& m_clock;
    Clock::Handle m_retry;
    double m_retryDelay = firstRetrySeconds;
    bool m_isAvailable = true;
    bool m_isReading = false;
    bool m_readAgain = false;
    QList<Device> m_devices;
};

#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The batteries the desktop's power service knows: the machine's own and those of its wireless
// devices (mice, keyboards, headsets).
class PowerDevices : public QObject {
    Q_OBJECT
public:
    struct Device {
        // What the device is, in plain words: "battery", "ups", "line-power", "mouse",
        // "keyboard", "trackpad", "gamepad", "headset", "headphones", "phone", "tablet", … or
        // "unknown".
        QString type;
        QString model; // the name the device gives itself; may be empty
        QString serial; // a stable name of the device: its address or its path
        double percentage = 0;
        bool hasLevel = false; // the device reports a level at all
        bool isPowerSupply = false; // it powers this machine
        bool isPresent = true;
        bool isCharging = false;
        bool operator==(const Device&) const = default;
    };

    // The devices, or none when the power service can't be reached.
    using Reply = std::function<void(std::optional<QList<Device>> devices)>;

    using QObject::QObject;

    // Reads every device; answers once on `context`'s thread (never once it is gone), within a
    // bounded time whatever the service does.
    virtual void read(QObject* context, Reply reply) = 0;
    // Follows the service's changes (devices coming and going, levels) while `on`.
    virtual void watch(bool on) = 0;

Q_SIGNALS:
    // A device came, went or changed: read again.
    void changed();
};

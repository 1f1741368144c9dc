#pragma once

#include "Pelorin/Platform/PowerDevices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <functional>
#include <optional>

// The power service UPower on the system bus: its devices with their levels, and its signals for
// devices coming, going and changing. Every call is answered or given up within a few seconds.
class UPowerDevices final : public PowerDevices {
    Q_OBJECT
public:
    // On the system bus, connected on first use.
    explicit UPowerDevices(QObject* parent = nullptr);
    // On the bus `connect` gives.
    explicit UPowerDevices(std::function<QDBusConnection()> connect, QObject* parent = nullptr);
    ~UPowerDevices() override;

    void read(QObject* context, Reply reply) override;
    void watch(bool on) override;

    // The device type UPower numbers, in the words of `Device::type`.
    static QString typeName(uint type);

private Q_SLOTS:
    void onSignal(const QDBusMessage& message);

private:
    std::optional<QDBusConnection> bus();
    // Hears the level changes of the devices at `paths` while watching.
    void follow(const QStringList& paths);
    void unfollowAll();

    std::function<QDBusConnection()> m_connect;
    std::optional<QDBusConnection> m_bus;
    bool m_watching = false;
    QStringList m_followed;
};

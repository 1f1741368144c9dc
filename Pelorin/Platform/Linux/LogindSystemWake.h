#pragma once

#include "Pelorin/Platform/SystemWake.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>
#include <functional>
#include <memory>

class SerialQueue;

// Waking from logind's PrepareForSleep(false) on the system bus. Connecting to the bus can
// block, so it happens on a queue of its own; without a system bus or logind nothing is ever
// told.
class LogindSystemWake final : public SystemWake {
    Q_OBJECT
public:
    // On the system bus.
    explicit LogindSystemWake(QObject* parent = nullptr);
    // On the bus that `connect` opens (run off the main thread).
    explicit LogindSystemWake(std::function<QDBusConnection()> connect, QObject* parent = nullptr);
    ~LogindSystemWake() override;

    // Whether the bus was reached and the signal is listened for.
    bool isWatching() const { return m_watching->load(); }

private Q_SLOTS:
    // PrepareForSleep(start): false when the machine has woken.
    void onPrepareForSleep(const QDBusMessage& message);

private:
    std::shared_ptr<std::atomic_bool> m_watching = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<SerialQueue> m_queue;
};

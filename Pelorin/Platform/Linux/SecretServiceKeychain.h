#pragma once

#include "Pelorin/Platform/Keychain.h"

#include <memory>

class Clock;
class QObject;

// The keychain on the Secret Service (gnome-keyring, KeePassXC …) through QtKeychain, under the
// service name "app.pelorin.Pelorin.widgets". Never falls back to a file. A call the service
// hasn't answered within the time-out answers "unavailable"; its late answer is dropped. Replies
// still owed when this object goes are dropped too.
class SecretServiceKeychain final : public Keychain {
public:
    // The D-Bus default call time-out: long enough for the user to answer an unlock prompt.
    static constexpr double defaultTimeout = 25.0;

    explicit SecretServiceKeychain(Clock& clock, double timeoutSeconds = defaultTimeout);
    ~SecretServiceKeychain() override;

    static QString serviceName();

    void read(const QString& account, ReadReply reply) override;
    void save(const QString& key, const QString& account, WriteReply reply) override;
    void remove(const QString& account, WriteReply reply) override;

private:
    Clock& m_clock;
    double m_timeout;
    // Owns the connections to running jobs, so that none answers once this object is gone.
    std::unique_ptr<QObject> m_context;
};

#pragma once

#include "Pelorin/Platform/Keychain.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class Clock;
class QObject;
class SecretStore;

// The keychain on the Secret Service (gnome-keyring, KeePassXC …) through QtKeychain, under the
// service name "app.pelorin.Pelorin.widgets". Never falls back to a file. A call the service
// hasn't answered within the time-out answers "unavailable"; its late answer is dropped. Replies
// still owed when this object goes are dropped too.
//
// QtKeychain and the libraries it brings live in the keychain module (see SecretStore), opened on
// a worker when a secret is first asked for; calls asked meanwhile wait for it, in order. Without
// the module every call answers "unavailable", with one warning in the log.
class SecretServiceKeychain final : public Keychain {
public:
    // The D-Bus default call time-out: long enough for the user to answer an unlock prompt.
    static constexpr double defaultTimeout = 25.0;

    // `modulePaths`: where the keychain module may be, tried in order.
    explicit SecretServiceKeychain(Clock& clock, double timeoutSeconds = defaultTimeout,
                                   QStringList modulePaths = defaultPaths());
    ~SecretServiceKeychain() override;

    static QString serviceName();
    // Beside the program (the build tree), in ../lib/pelorin beside it (an installed program),
    // and where this build made it (for the tests, which run from folders of their own).
    static QStringList defaultPaths();

    void read(const QString& account, ReadReply reply) override;
    void save(const QString& key, const QString& account, WriteReply reply) override;
    void remove(const QString& account, WriteReply reply) override;

private:
    // Runs a call on the store once the module is loaded; with nullptr when it can't be.
    using Step = std::function<void(SecretStore* store)>;
    void whenLoaded(Step step);
    void loaded(const QString& path, const QString& problem);

    Clock& m_clock;
    double m_timeout;
    QStringList m_paths;
    bool m_loading = false;
    bool m_missing = false;
    SecretStore* m_store = nullptr;
    QList<Step> m_waiting;
    SerialQueue m_queue;
    // Owns the connections to running jobs, so that none answers once this object is gone.
    std::unique_ptr<QObject> m_context;
};

/*
 * Runs each keychain read, write or removal as an asynchronous QtKeychain job and hands its
 * outcome to a callback. The three methods differ only in the job they make; run() sets the shared
 * options, connects the answer and starts it.
 */
#include "Pelorin/Platform/Linux/KeychainModule/QtKeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

// A missing entry is kept apart from every other error, so a caller can tell "nothing stored" from
// "couldn't ask".
Keychain::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return Keychain::Status::ok;
    case QKeychain::EntryNotFound:
        return Keychain::Status::notFound;
    default:
        return Keychain::Status::unavailable;
    }
}

// Starts `job`, to answer `done` when it ends while `context` lives.
void run(QKeychain::Job* job, const QString& account, QObject* context, SecretStore::Done done)
{
    // The job deletes itself once finished, so nobody keeps its pointer. With the insecure
    // fallback off, a missing keyring fails the job and no plain-text store is used.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         // Null for writes and removals, which therefore answer with empty bytes.
                         const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished);
                         const Keychain::Status status = statusOf(*finished);
                         done(status, read && status == Keychain::Status::ok ? read->binaryData()
                                                                             : QByteArray());
                     });
    job->start();
}

} // namespace

void QtKeychainSecretStore::read(const QString& service, const QString& account,
                                 QObject* context, Done done)
{
    run(new QKeychain::ReadPasswordJob(service), account, context, std::move(done));
}

void QtKeychainSecretStore::write(const QString& service, const QString& account,
                                  const QString& key, QObject* context, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setTextData(key);
    run(job, account, context, std::move(done));
}

void QtKeychainSecretStore::remove(const QString& service, const QString& account,
                                   QObject* context, Done done)
{
    run(new QKeychain::DeletePasswordJob(service), account, context, std::move(done));
}

/*
 * Queues each call as a closure that checks `available`, `writable` and the items when answerAll()
 * runs it, not when it was asked. A read queued after a save of the same account therefore sees
 * the saved key.
 */
#include "FakeKeychain.h"

void FakeKeychain::read(const QString& account, ReadReply reply)
{
    m_pending.append([this, account, reply = std::move(reply)] {
        if (!available)
            reply(Status::unavailable, QString());
        else if (items.contains(account))
            reply(Status::ok, items.value(account));
        else
            reply(Status::notFound, QString());
    });
}

void FakeKeychain::save(const QString& key, const QString& account, WriteReply reply)
{
    m_pending.append([this, key, account, reply = std::move(reply)] {
        if (!available || !writable) {
            reply(Status::unavailable);
            return;
        }
        items.insert(account, key);
        writes.append(QStringLiteral("save %1 %2").arg(account, key));
        reply(Status::ok);
    });
}

void FakeKeychain::remove(const QString& account, WriteReply reply)
{
    m_pending.append([this, account, reply = std::move(reply)] {
        if (!available || !writable) {
            reply(Status::unavailable);
            return;
        }
        const bool found = items.remove(account);
        // Recorded even when the account had no item and the answer is `notFound`.
        writes.append(QStringLiteral("remove %1").arg(account));
        reply(found ? Status::ok : Status::notFound);
    });
}

void FakeKeychain::answerAll()
{
    while (!m_pending.isEmpty()) {
        // Taken off the queue before it runs, since its reply may append further calls. The loop
        // answers those too, so it ends only once replies stop asking.
        const auto call = m_pending.takeFirst();
        call();
    }
}

#pragma once

#include "Pelorin/Platform/Keychain.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// A keychain held in memory. Calls wait until the test answers them with `answerAll()`, in the
// order they were asked; the store changes as each one is answered.
class FakeKeychain final : public Keychain {
public:
    void read(const QString& account, ReadReply reply) override;
    void save(const QString& key, const QString& account, WriteReply reply) override;
    void remove(const QString& account, WriteReply reply) override;

    // Answers every waiting call (and any that those answers ask for).
    void answerAll();
    int pendingCount() const { return m_pending.size(); }

    // The stored items: account → key.
    QHash<QString, QString> items;
    // Off: every call answers "unavailable".
    bool available = true;
    // Off: saves and removals answer "unavailable" and change nothing; reads still work.
    bool writable = true;
    // Every save and removal answered, as "save <account> <key>" / "remove <account>".
    QList<QString> writes;

private:
    QList<std::function<void()>> m_pending;
};

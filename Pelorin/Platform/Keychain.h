#pragma once

#include <QString>

#include <functional>

// The user's keyring: secrets of Pelorin's own service ("app.pelorin.Pelorin.widgets"), one item
// per account name. Every operation answers later, exactly once, on the calling thread; none
// blocks. Operations take effect and answer in the order they were asked. A keyring that doesn't
// answer in time counts as unavailable.
class Keychain {
public:
    enum class Status {
        ok,
        // No item for that account (or one whose data isn't text).
        notFound,
        // No keyring, a locked or refusing one, or no answer in time.
        unavailable,
    };
    // `key` is set only with Status::ok.
    using ReadReply = std::function<void(Status status, const QString& key)>;
    using WriteReply = std::function<void(Status status)>;

    virtual ~Keychain() = default;

    virtual void read(const QString& account, ReadReply reply) = 0;
    // Stores `key` as the account's secret, replacing an earlier one.
    virtual void save(const QString& key, const QString& account, WriteReply reply) = 0;
    // Deletes the account's item; deleting one that isn't there answers notFound.
    virtual void remove(const QString& account, WriteReply reply) = 0;
};

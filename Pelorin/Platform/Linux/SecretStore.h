#pragma once

#include "Pelorin/Platform/Keychain.h"

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>

class QObject;

// The Secret Service's items as QtKeychain reaches them. It lives in a module of its own
// (pelorin-keychain.so) that SecretServiceKeychain loads when a secret is first asked for, so
// that a dock without an account maps no keyring library.
class SecretStore {
public:
    // The answer: the item's data with Status::ok from a read; a write or removal leaves it empty.
    using Done = std::function<void(Keychain::Status status, const QByteArray& data)>;

    virtual ~SecretStore() = default;

    // Each answers once, on the main thread, unless `context` goes first. No time-out: the
    // caller keeps its own.
    virtual void read(const QString& service, const QString& account, QObject* context,
                      Done done) = 0;
    virtual void write(const QString& service, const QString& account, const QString& key,
                       QObject* context, Done done) = 0;
    virtual void remove(const QString& service, const QString& account, QObject* context,
                        Done done) = 0;
};

#define SecretStore_iid "app.pelorin.Pelorin.SecretStore/1"
Q_DECLARE_INTERFACE(SecretStore, SecretStore_iid)

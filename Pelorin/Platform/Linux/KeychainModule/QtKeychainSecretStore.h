/*
 * Declares a Qt plugin that reads, writes and removes secrets by service and account, each
 * answering through a callback. The metadata and interface macros let a plugin loader recognise it
 * and cast it to SecretStore.
 */
#pragma once

#include "Pelorin/Platform/Linux/SecretStore.h"

#include <QObject>

// The keychain module: the Secret Service's items through QtKeychain, never a file.
class QtKeychainSecretStore final : public QObject, public SecretStore {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SecretStore_iid)
    Q_INTERFACES(SecretStore)

public:
    void read(const QString& service, const QString& account, QObject* context,
              Done done) override;
    void write(const QString& service, const QString& account, const QString& key,
               QObject* context, Done done) override;
    void remove(const QString& service, const QString& account, QObject* context,
                Done done) override;
};

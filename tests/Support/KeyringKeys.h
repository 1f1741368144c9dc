#pragma once

#include <QList>
#include <QString>

class Keychain;
class PelorinProcess;

// Keys a test keeps in the session's keyring for the program, and the check that none of them
// leaked into what the program wrote.
namespace KeyringKeys {

struct Key {
    QString account;
    QString key;
};

// Saves `key` for `account` (an empty key removes it) and waits for the keychain's answer;
// false when it didn't answer or the keyring is unavailable.
bool store(Keychain& keychain, const QString& account, const QString& key);

// Fails the test when a view warned in the program's log, or when the log or any file under
// the program's folders holds one of `keys`.
void checkNotWritten(const PelorinProcess& pelorin, const QList<Key>& keys);

} // namespace KeyringKeys

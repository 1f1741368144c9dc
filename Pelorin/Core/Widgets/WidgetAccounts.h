#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Keychain;

// Which web services have the user's key. The keys themselves live only in the keychain, one
// item per service under the service's stored name; this object keeps the set of services that
// have one, and saves and removes keys. One per process, main thread only.
//
// The keychain answers later: `connected` fills in as the first reads answer, and a save or
// removal shows in `connected` (and reaches `onChange`) only once the keychain has taken it.
// When it doesn't, the service keeps its state and `saveFailed` / `removeFailed` say so.
//
// The keyring can be locked, or no Secret Service may answer: `keyringUnreadable` says so from
// the first operation that found it so until one that reads it again, and a card or page shows
// `keyringTrouble()` with the way out. Which keys a service accepted is learnt from the feeds'
// fetches (`setChecked`), so a saved key is shown as saved until one has used it.
class WidgetAccounts final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<WidgetAccounts::Service> connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool keyringUnreadable READ keyringUnreadable NOTIFY keyringChanged)

public:
    enum class Service { github, stripe, lemonSqueezy, paddle, dodo, vercel, linear, sentry };
    Q_ENUM(Service)
    // What is known of a service's key.
    enum class KeyState {
        none,    // no key saved
        saved,   // saved, not yet used by a fetch
        working, // the service answered a fetch with it
        refused, // the service said it doesn't accept it
    };
    Q_ENUM(KeyState)
    friend size_t qHash(Service service, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(service), seed);
    }

    // The stored name, which is also the keychain account of the service's key.
    static QString rawValue(Service service);
    static std::optional<Service> fromRawValue(const QString& name);
    // Every service, in declaration order.
    static const QList<Service>& allCases();
    // The service's display name ("GitHub", "Lemon Squeezy" …), which failure texts begin with.
    static QString title(Service service);
    // The page of the service's web dashboard where a key is made.
    static QUrl keyURL(Service service);

    // Reads nothing yet: which services have a key is read when first asked for (by any call
    // below), so that a dock without a web card or the accounts page asks the keyring nothing.
    explicit WidgetAccounts(Keychain& keychain, QObject* parent = nullptr);

    QSet<Service> connected() const;
    Q_INVOKABLE bool isConnected(WidgetAccounts::Service service) const;

    // Stores `key` without the white space and line breaks at its ends. A key with nothing else
    // in it is ignored: the stored key, if any, stays.
    void save(const QString& key, Service service);
    // Deletes the service's key; removing a key that isn't there is harmless.
    void remove(Service service);
    // Reads the service's key afresh from the keychain and hands it to `reply` later, on this
    // thread; none when no key is saved or the keychain can't be read (`keyringUnreadable` then
    // says which, by the time `reply` runs). Nothing keeps a copy.
    void readKey(Service service, std::function<void(const std::optional<QString>& key)> reply);

    // The keyring was locked or didn't answer the last time it was asked.
    bool keyringUnreadable() const { return m_keyringUnreadable; }
    // What a card shows while the keyring can't be read, with the way out.
    static QString keyringTrouble();
    // Asks the keyring again which services have a key (after the user unlocked it).
    Q_INVOKABLE void retryKeyring();

    KeyState keyState(Service service) const;
    // A fetch with the service's key was answered (`accepted`) or refused for the key.
    void setChecked(Service service, bool accepted);

    // Called after a key of that service was saved or removed.
    std::function<void(Service)> onChange;

Q_SIGNALS:
    // Told after every save or removal the keychain took, even when the set stays the same.
    void connectedChanged();
    // The keychain did not take the key: the service shows what it had before.
    void saveFailed(WidgetAccounts::Service service);
    // The keychain could not delete the key: it is still stored.
    void removeFailed(WidgetAccounts::Service service);
    void keyringChanged();
    // A service's `keyState` changed.
    void keyStateChanged();

private:
    // Starts reading which services have a key, once (again after the keyring was unreadable).
    void readConnected() const;
    void setConnected(Service service, bool connected);
    // An operation found the keyring readable or not.
    void setKeyringReadable(bool readable);

    Keychain& m_keychain;
    QSet<Service> m_connected;
    // The services' keys have been asked for.
    mutable bool m_reading = false;
    bool m_keyringUnreadable = false;
    // Of the saved keys: true once a fetch was answered with it, false once one was refused.
    QHash<Service, bool> m_checked;
};

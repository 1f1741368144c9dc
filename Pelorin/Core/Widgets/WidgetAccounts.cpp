/*
 * Keeps each service's key in the keychain and remembers in memory only which services have one,
 * never the key text. The first question about connections starts a read of every service, and the
 * answers fill m_connected through callbacks and signals. Saving, removing and reading a key also
 * pass their status to setKeyringReadable(), which starts a new look once an unreadable keyring
 * answers again. A separate map holds whether a key was accepted when tried, and keyState()
 * combines it with the set.
 */
#include "Pelorin/Core/Widgets/WidgetAccounts.h"

#include "Pelorin/Models/StoredNames.h"
#include "Pelorin/Platform/Keychain.h"

#include <QPointer>

#include <utility>

namespace {

using Service = WidgetAccounts::Service;

// These names are also the entry names used in the keychain, so changing one would leave a key
// saved under the old name unfound.
const StoredNames<Service>& names()
{
    static const StoredNames<Service> table{{Service::github, "github"},
                                            {Service::stripe, "stripe"},
                                            {Service::lemonSqueezy, "lemonSqueezy"},
                                            {Service::paddle, "paddle"},
                                            {Service::dodo, "dodo"},
                                            {Service::vercel, "vercel"},
                                            {Service::linear, "linear"},
                                            {Service::sentry, "sentry"}};
    return table;
}

} // namespace

QString WidgetAccounts::rawValue(Service service)
{
    return names().name(service);
}

std::optional<WidgetAccounts::Service> WidgetAccounts::fromRawValue(const QString& name)
{
    return names().value(name);
}

const QList<WidgetAccounts::Service>& WidgetAccounts::allCases()
{
    return names().cases();
}

QString WidgetAccounts::title(Service service)
{
    switch (service) {
    case Service::github:
        return QStringLiteral("GitHub");
    case Service::stripe:
        return QStringLiteral("Stripe");
    case Service::lemonSqueezy:
        return QStringLiteral("Lemon Squeezy");
    case Service::paddle:
        return QStringLiteral("Paddle");
    case Service::dodo:
        return QStringLiteral("Dodo Payments");
    case Service::vercel:
        return QStringLiteral("Vercel");
    case Service::linear:
        return QStringLiteral("Linear");
    case Service::sentry:
        return QStringLiteral("Sentry");
    }
    return {};
}

QUrl WidgetAccounts::keyURL(Service service)
{
    const char* address = "";
    switch (service) {
    case Service::github:
        address = "https://github.com/settings/tokens/new?scopes=repo&description=Pelorin";
        break;
    case Service::stripe:
        address = "https://dashboard.stripe.com/apikeys/create";
        break;
    case Service::lemonSqueezy:
        address = "https://app.lemonsqueezy.com/settings/api";
        break;
    case Service::paddle:
        address = "https://vendors.paddle.com/authentication-v2";
        break;
    case Service::dodo:
        address = "https://app.dodopayments.com/developer/api-keys";
        break;
    case Service::vercel:
        address = "https://vercel.com/account/settings/tokens";
        break;
    case Service::linear:
        address = "https://linear.app/settings/account/security";
        break;
    case Service::sentry:
        address = "https://sentry.io/settings/account/api/auth-tokens/";
        break;
    }
    return QUrl(QString::fromLatin1(address), QUrl::StrictMode);
}

WidgetAccounts::WidgetAccounts(Keychain& keychain, QObject* parent)
    : QObject(parent), m_keychain(keychain)
{
}

// Const because the const getters call it, though its callbacks change the object, hence the
// const_cast. The flag is set before the first read and stays set afterwards, so later calls
// return at once until retryKeyring() clears it. A getter can return before the answers are in;
// connectedChanged tells when a service is added.
void WidgetAccounts::readConnected() const
{
    if (std::exchange(m_reading, true))
        return;
    auto* self = const_cast<WidgetAccounts*>(this);
    for (Service service : allCases()) {
        m_keychain.read(rawValue(service),
                        [self = QPointer(self), service](Keychain::Status status, const QString&) {
                            if (!self)
                                return;
                            self->setKeyringReadable(status != Keychain::Status::unavailable);
                            // Any text counts, an empty one too. The keychain answers in order, so
                            // a save or removal asked for meanwhile is told after this.
                            if (status == Keychain::Status::ok)
                                self->setConnected(service, true);
                        });
    }
}

QString WidgetAccounts::keyringTrouble()
{
    return QStringLiteral("Can't read the keyring: unlock it, then try again");
}

// m_connected is not emptied, so services already known stay connected while the keychain is asked
// again.
void WidgetAccounts::retryKeyring()
{
    m_reading = false;
    readConnected();
}

void WidgetAccounts::setKeyringReadable(bool readable)
{
    // The member stores the opposite of the argument: with m_keyringUnreadable false and
    // `readable` true, both sides are true and nothing has changed.
    if (readable == !m_keyringUnreadable)
        return;
    // The flag must change before the retry below. The new reads answer through this same method,
    // and with the old flag each readable answer would start another round.
    m_keyringUnreadable = !readable;
    Q_EMIT keyringChanged();
    // Unlocked again: which services have a key is read anew, since the first look may have
    // found none.
    if (readable)
        retryKeyring();
}

// The connection is asked first, so a check result for a service without a key has no effect. A
// key with no result yet is `saved`.
WidgetAccounts::KeyState WidgetAccounts::keyState(Service service) const
{
    if (!isConnected(service))
        return KeyState::none;
    const auto checked = m_checked.constFind(service);
    if (checked == m_checked.cend())
        return KeyState::saved;
    return *checked ? KeyState::working : KeyState::refused;
}

// The first result for a key emits even when it is a refusal; repeating the same result does not.
// save() and remove() drop the result and emit connectedChanged.
void WidgetAccounts::setChecked(Service service, bool accepted)
{
    const auto checked = m_checked.constFind(service);
    if (checked != m_checked.cend() && *checked == accepted)
        return;
    m_checked.insert(service, accepted);
    Q_EMIT keyStateChanged();
}

QSet<WidgetAccounts::Service> WidgetAccounts::connected() const
{
    readConnected();
    return m_connected;
}

bool WidgetAccounts::isConnected(Service service) const
{
    readConnected();
    return m_connected.contains(service);
}

void WidgetAccounts::save(const QString& key, Service service)
{
    // A key of blanks only ends here, with no signal and no change to the stored one.
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return;
    readConnected();
    m_keychain.save(trimmed, rawValue(service),
                    [self = QPointer(this), service](Keychain::Status status) {
                        if (!self)
                            return;
                        self->setKeyringReadable(status != Keychain::Status::unavailable);
                        // Only ok counts as saved. On any other status the earlier connection and
                        // check result stay as they were.
                        if (status != Keychain::Status::ok) {
                            Q_EMIT self->saveFailed(service);
                            return;
                        }
                        // A new key is not checked yet.
                        self->m_checked.remove(service);
                        self->setConnected(service, true);
                        // setConnected() emits, and a slot may destroy this object, so the pointer
                        // is tested again before onChange is used.
                        if (self && self->onChange)
                            self->onChange(service);
                    });
}

void WidgetAccounts::remove(Service service)
{
    // Queues the first look ahead of the removal, so a read that still finds the key is answered
    // before the service is taken out, not after.
    readConnected();
    m_keychain.remove(rawValue(service), [self = QPointer(this), service](Keychain::Status status) {
        if (!self)
            return;
        self->setKeyringReadable(status != Keychain::Status::unavailable);
        // Any status but unavailable counts as removed, unlike in save(), where only ok will do.
        if (status == Keychain::Status::unavailable) {
            Q_EMIT self->removeFailed(service);
            return;
        }
        self->m_checked.remove(service);
        self->setConnected(service, false);
        if (self && self->onChange)
            self->onChange(service);
    });
}

// `reply` must not be empty, as it is called unchecked. It gets nullopt for any status but ok,
// while a stored empty text arrives as an empty string. It is not called if this object is gone by
// then.
void WidgetAccounts::readKey(Service service,
                             std::function<void(const std::optional<QString>& key)> reply)
{
    readConnected();
    m_keychain.read(rawValue(service), [self = QPointer(this), reply = std::move(reply)](
                                           Keychain::Status status, const QString& key) {
        if (!self)
            return;
        self->setKeyringReadable(status != Keychain::Status::unavailable);
        if (status == Keychain::Status::ok)
            reply(key);
        else
            reply(std::nullopt);
    });
}

void WidgetAccounts::setConnected(Service service, bool connected)
{
    if (connected)
        m_connected.insert(service);
    else
        m_connected.remove(service);
    // Emitted even when the set stays the same, so replacing the key of a connected service is
    // announced too.
    Q_EMIT connectedChanged();
}

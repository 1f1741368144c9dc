/*
 * Keeps the latest badge count of each application id from a D-Bus broadcast, and emits changed()
 * only when what counts() returns has changed. onUpdate() checks a signal's shape, merges its
 * properties into the stored entry and has watch() follow the sender. Once the sender is off the
 * bus, learned from the service watcher or from the check watch() makes, forget() drops the
 * entries it last set.
 */
#include "Pelorin/Platform/Linux/LauncherEntryBadges.h"

#include "Pelorin/Platform/Log.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <limits>

PELORIN_LOGGING_CATEGORY(lcLauncherEntryBadges, "AppBadges")

namespace {

const QString launcherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString uriScheme = QStringLiteral("application://");
const QString desktopSuffix = QStringLiteral(".desktop");
constexpr int nameCheckTimeoutMs = 5000;

// Loops because a variant may hold another variant. A missing property comes through as an invalid
// value, which the callers' type checks turn away.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// Any D-Bus integer that fits 64 bits signed.
std::optional<qint64> integer(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // The largest count kept is 9223372036854775807; one more would turn negative in the cast
        // below, so it is refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.toULongLong());
    default:
        return std::nullopt;
    }
}

} // namespace

LauncherEntryBadges::LauncherEntryBadges(QObject* parent)
    : LauncherEntryBadges(QDBusConnection::sessionBus(), parent)
{
}

LauncherEntryBadges::LauncherEntryBadges(const QDBusConnection& bus, QObject* parent)
    : BadgeCounts(parent), m_bus(bus)
{
    // m_watcher stays null here, which holds because no signal is connected that could lead to
    // watch() or forget().
    if (!m_bus.isConnected()) {
        qCDebug(lcLauncherEntryBadges) << "No session bus; no badges";
        return;
    }
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_bus);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &LauncherEntryBadges::forget);
    // Any sender and path: the signal is a broadcast.
    m_bus.connect(QString(), QString(), launcherInterface, QStringLiteral("Update"), this,
                  SLOT(onUpdate(QDBusMessage)));
}

QHash<QString, qint64> LauncherEntryBadges::counts() const
{
    QHash<QString, qint64> result;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->countVisible)
            result.insert(it.key(), it->count);
    }
    return result;
}

std::optional<QString> LauncherEntryBadges::appID(const QString& appURI)
{
    if (!appURI.startsWith(uriScheme) || !appURI.endsWith(desktopSuffix))
        return std::nullopt;
    const QString id =
        appURI.mid(uriScheme.size(), appURI.size() - uriScheme.size() - desktopSuffix.size());
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    return id;
}

void LauncherEntryBadges::onUpdate(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // A D-Bus map arrives as a QDBusArgument not yet unpacked, so its signature is checked before
    // the cast.
    if (arguments.size() != 2 || arguments.at(0).metaType() != QMetaType::fromType<QString>()
        || arguments.at(1).metaType() != QMetaType::fromType<QDBusArgument>())
        return;
    const std::optional<QString> id = appID(arguments.at(0).toString());
    if (!id)
        return;
    const QDBusArgument argument = arguments.at(1).value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return;
    const QVariantMap properties = qdbus_cast<QVariantMap>(argument);

    const auto before = m_entries.constFind(*id);
    // Starting from the stored entry keeps what the signal leaves out: a shown 3 that receives
    // only a count of 5 becomes a shown 5.
    Entry entry = before == m_entries.cend() ? Entry{} : *before;
    const bool known = before != m_entries.cend();
    const Entry old = entry;
    if (const auto count = integer(unwrapped(properties.value(QStringLiteral("count")))))
        entry.count = *count;
    const QVariant visible = unwrapped(properties.value(QStringLiteral("count-visible")));
    if (visible.metaType() == QMetaType::fromType<bool>())
        entry.countVisible = visible.toBool();
    entry.sender = message.service();
    // A running number serves as the clock, so no two entries tie for oldest.
    entry.touched = ++m_updates;
    bool droppedShown = false;
    // Only a new id needs room: with 256 held, the one with the lowest number goes and the size
    // stays 256.
    if (!known && m_entries.size() >= maxEntries) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->touched < oldest->touched)
                oldest = it;
        }
        droppedShown = oldest->countVisible;
        m_entries.erase(oldest);
    }
    m_entries.insert(*id, entry);
    watch(entry.sender);

    // A hidden count going from 3 to 5 emits nothing; a shown one does.
    const bool shownBefore = known && old.countVisible;
    if (droppedShown || shownBefore != entry.countVisible
        || (entry.countVisible && old.count != entry.count))
        Q_EMIT changed();
}

void LauncherEntryBadges::watch(const QString& sender)
{
    // Each sender is registered and checked once, however many updates it sends.
    if (sender.isEmpty() || m_watcher->watchedServices().contains(sender))
        return;
    // Registered before asking: a sender that leaves later raises the watcher's signal, and one
    // already gone shows in the reply.
    m_watcher->addWatchedService(sender);
    // The sender may have left before the watch began (a one-shot sender such as a script).
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << sender;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, nameCheckTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, sender](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<bool> reply = *w;
                // An error or a timeout doesn't prove that the sender left, so its entries stay.
                if (!reply.isError() && !reply.value())
                    forget(sender);
            });
}

void LauncherEntryBadges::forget(const QString& sender)
{
    m_watcher->removeWatchedService(sender);
    bool shownGone = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // An id since updated by another sender carries that sender's name and is kept.
        if (it->sender == sender) {
            shownGone = shownGone || it->countVisible;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (shownGone)
        Q_EMIT changed();
}

/*
 * Shows a tray icon by exporting a StatusNotifierItem on the session bus, taking a bus name for it
 * and announcing that name to the status notifier watcher. The method calls are asynchronous:
 * replies come back through whenAnswered, and m_generation marks those that belong to an earlier
 * show. Registration needs the icon shown, its name taken and a watcher present; these can come
 * true in different orders, so registerWithWatcher is tried both when the name is granted and when
 * a watcher appears. Whether a host exists is followed separately, by reading the watcher's
 * property.
 */
#include "Pelorin/Platform/Linux/StatusNotifierTrayIcon.h"

#include "Pelorin/Platform/Linux/StatusNotifierItem.h"
#include "Pelorin/Platform/Log.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <atomic>

PELORIN_LOGGING_CATEGORY(lcStatusNotifier, "TrayIcon")

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

// The flag and the results of the bus's RequestName. With doNotQueue a name that another
// connection holds is refused at once instead of being waited for.
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(busService, busPath, busService, method);
}

// A name of our own for each item of this process.
QString nextServiceName()
{
    static std::atomic_int count = 0;
    // The second item of process 1234 becomes org.kde.StatusNotifierItem-1234-2.
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

QString applicationID()
{
    const QString desktopFile = QGuiApplication::desktopFileName();
    return desktopFile.isEmpty() ? QCoreApplication::applicationName() : desktopFile;
}

} // namespace

StatusNotifierTrayIcon::StatusNotifierTrayIcon(const QDBusConnection& bus, QObject* parent)
    : TrayIcon(parent),
      m_bus(bus),
      m_item(std::make_unique<StatusNotifierItem>(applicationID(),
                                                  QGuiApplication::applicationDisplayName())),
      m_serviceName(nextServiceName())
{
    m_item->onActivate = [this](int x, int y) { Q_EMIT activated(QPoint(x, y)); };
    m_item->onContextMenu = [this](int x, int y) { Q_EMIT menuRequested(QPoint(x, y)); };
    if (!m_bus.isConnected()) {
        qCInfo(lcStatusNotifier) << "No session bus; no status notifier watcher";
        // Set to false and not left empty, because the answer is already known; an empty value
        // means that the bus hasn't answered yet.
        m_watcherPresent = false;
        return;
    }
    m_watcher = new QDBusServiceWatcher(watcherService, m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                watcherChanged(!newOwner.isEmpty());
            });
    // From any sender: each only makes us ask the watcher again. (Naming the watcher here would
    // make Qt look its owner up with a blocking call.)
    for (const QString& signal : {QStringLiteral("StatusNotifierHostRegistered"),
                                  QStringLiteral("StatusNotifierHostUnregistered")})
        m_bus.connect(QString(), watcherPath, watcherInterface, signal, this,
                      SLOT(onHostsChanged()));
    // The service watcher reports only changes, so a watcher that was running before has to be
    // asked for.
    QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
    hasOwner << watcherService;
    whenAnswered(m_bus.asyncCall(hasOwner), [this](const QDBusMessage& reply) {
        // An owner change heard meanwhile is newer than this answer.
        if (m_watcherPresent)
            return;
        watcherChanged(reply.type() == QDBusMessage::ReplyMessage
                       && reply.arguments().value(0).toBool());
    });
}

StatusNotifierTrayIcon::~StatusNotifierTrayIcon()
{
    // Takes the item off the bus before m_item is destroyed, and gives its name back.
    hide();
}

// Runs `done` from the event loop when the reply comes, or with an error message when the call
// fails, so `done` has to check the type. The call watcher is a child of this object, so a reply
// that comes after its destruction is dropped.
void StatusNotifierTrayIcon::whenAnswered(const QDBusPendingCall& call,
                                          std::function<void(const QDBusMessage&)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        // Deletion waits for the event loop, so the reply can still be read on the next line.
        watcher->deleteLater();
        done(watcher->reply());
    });
}

void StatusNotifierTrayIcon::setIcon(const QIcon& icon)
{
    m_item->setIcon(icon);
}

void StatusNotifierTrayIcon::setToolTip(const QString& text)
{
    m_item->setToolTip(text);
}

void StatusNotifierTrayIcon::show()
{
    // Without a bus m_visible stays false, so hide has nothing to undo.
    if (m_visible || !m_bus.isConnected())
        return;
    m_visible = true;
    // Show, hide and show again raise the number to 1, 2 and 3; a late answer to the first request
    // carries 1 and is dropped.
    const quint64 generation = ++m_generation;
    // Exported before the name is requested, so that whoever finds the name also finds the object.
    m_bus.registerObject(itemPath, m_item.get(),
                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                             | QDBusConnection::ExportAllProperties);
    QDBusMessage request = busCall(QStringLiteral("RequestName"));
    request << m_serviceName << doNotQueue;
    whenAnswered(m_bus.asyncCall(request), [this, generation](const QDBusMessage& reply) {
        if (generation != m_generation)
            return;
        const uint result = reply.arguments().value(0).toUInt();
        // alreadyOwner counts as success: this connection holds the name either way.
        m_named = reply.type() == QDBusMessage::ReplyMessage
            && (result == primaryOwner || result == alreadyOwner);
        if (!m_named)
            qCWarning(lcStatusNotifier)
                << "Could not take the bus name" << m_serviceName << reply.errorMessage();
        registerWithWatcher();
    });
}

void StatusNotifierTrayIcon::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    // Makes answers to the requests of the last show out of date, so that none of them can mark a
    // hidden icon as registered.
    ++m_generation;
    m_bus.unregisterObject(itemPath);
    // Hosts drop the item when its name leaves the bus.
    QDBusMessage release = busCall(QStringLiteral("ReleaseName"));
    release << m_serviceName;
    // The answer isn't needed. Messages of one connection keep their order, so a RequestName from
    // a later show reaches the bus after this release.
    m_bus.asyncCall(release);
    m_named = false;
    setRegistered(false);
}

void StatusNotifierTrayIcon::registerWithWatcher()
{
    // Returns quietly while a condition is missing; an unknown watcher counts as absent, and
    // watcherChanged tries again once it is found.
    if (!m_visible || !m_named || !m_watcherPresent.value_or(false))
        return;
    const quint64 generation = m_generation;
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcherService, watcherPath, watcherInterface,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    whenAnswered(m_bus.asyncCall(call), [this, generation](const QDBusMessage& reply) {
        if (generation != m_generation)
            return;
        const bool accepted = reply.type() == QDBusMessage::ReplyMessage;
        if (!accepted)
            qCWarning(lcStatusNotifier)
                << "The status notifier watcher refused the icon" << reply.errorName();
        setRegistered(accepted);
    });
}

void StatusNotifierTrayIcon::onHostsChanged()
{
    readHostRegistered();
}

void StatusNotifierTrayIcon::readHostRegistered()
{
    if (!m_watcherPresent.value_or(false))
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    whenAnswered(m_bus.asyncCall(get), [this](const QDBusMessage& reply) {
        const QVariant value = reply.arguments().value(0);
        // Properties.Get wraps its value in a D-Bus variant, hence the two steps of unpacking. An
        // error counts as no host.
        const bool registered = reply.type() == QDBusMessage::ReplyMessage
            && value.canConvert<QDBusVariant>()
            && qvariant_cast<QDBusVariant>(value).variant().toBool();
        if (registered == m_hostRegistered)
            return;
        const bool existed = hostExists();
        m_hostRegistered = registered;
        if (existed != hostExists())
            Q_EMIT hostExistsChanged();
    });
}

void StatusNotifierTrayIcon::watcherChanged(bool present)
{
    // Read before the members change, to tell at the end whether the answer differs.
    const bool existed = hostExists();
    // An empty m_watcherPresent differs from both true and false, so the first answer is announced
    // even when it is "absent".
    const bool changed = m_watcherPresent != present;
    m_watcherPresent = present;
    if (present) {
        // A watcher that is new, or started again, knows nothing of the item.
        setRegistered(false);
        registerWithWatcher();
        readHostRegistered();
    } else {
        // Without a watcher there is none to report a host, so the last value no longer holds.
        m_hostRegistered = false;
        setRegistered(false);
    }
    // These two signals come last, so that a slot reading the state finds the watcher and host
    // values already updated.
    if (changed)
        Q_EMIT watcherPresenceChanged();
    if (existed != hostExists())
        Q_EMIT hostExistsChanged();
}

void StatusNotifierTrayIcon::setRegistered(bool registered)
{
    // Repeated values emit no signal, so callers can reset the state without checking it first.
    if (m_registered == registered)
        return;
    m_registered = registered;
    Q_EMIT registeredChanged();
}

/*
 * Asks over D-Bus for the screen to stay on and gives the caller a number for each hold granted. A
 * request goes to the screen saver service first and, when that answers with an error, to the
 * portal. The cookie or request path that comes back is stored in m_holds under the number, and
 * its type later tells release() which service to call. Both calls are asynchronous, so the
 * caller's context may be gone when an answer arrives; a hold granted by then is released at once.
 */
#include "Pelorin/Platform/Linux/ScreenSaverKeepAwake.h"

#include "Pelorin/Platform/Log.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

PELORIN_LOGGING_CATEGORY(lcKeepAwake, "KeepAwake")

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString portalRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString applicationName = QStringLiteral("Pelorin");
// The portal's flag for "the session going idle".
constexpr uint inhibitIdle = 8;
// Applies to each call separately: when neither service answers, the caller hears after about 10
// seconds, 5 for each.
constexpr int callTimeoutMs = 5000;

} // namespace

ScreenSaverKeepAwake::ScreenSaverKeepAwake(QObject* parent)
    : ScreenSaverKeepAwake(QDBusConnection::sessionBus(), parent)
{
}

ScreenSaverKeepAwake::ScreenSaverKeepAwake(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
}

ScreenSaverKeepAwake::~ScreenSaverKeepAwake()
{
    // Works on a copy of the keys, because release() erases from m_holds while the loop runs.
    const QList<quint64> holds = m_holds.keys();
    for (const quint64 hold : holds)
        release(hold);
}

quint64 ScreenSaverKeepAwake::keep(Held held)
{
    // Numbers count up from 1 and aren't reused after a release, so an old number can't end a
    // newer hold.
    const quint64 hold = m_next++;
    m_holds.insert(hold, std::move(held));
    return hold;
}

void ScreenSaverKeepAwake::hold(const QString& reason, QObject* context, Reply reply)
{
    if (!m_bus.isConnected()) {
        // Queued, so that the reply comes after hold() has returned, as it does when a service
        // answers, and is dropped if the context goes first.
        QMetaObject::invokeMethod(
            context, [reply = std::move(reply)] { reply(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                       screenSaverService, QStringLiteral("Inhibit"));
    call << applicationName << reason;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    const QPointer<QObject> guard(context);
    // The connection lives as long as this object, not the context, hence the guard. The lambda is
    // mutable so that the reply can be moved on to the portal call.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reason, guard, reply = std::move(reply)](QDBusPendingCallWatcher* w) mutable {
        w->deleteLater();
        const QDBusPendingReply<uint> answer = *w;
        if (answer.isError()) {
            qCDebug(lcKeepAwake) << "No screen saver service:" << answer.error().name();
            if (guard)
                holdThroughPortal(reason, guard, std::move(reply));
            return;
        }
        // Stored even when the context is gone: the service has already granted the hold, and
        // release() needs the cookie to undo it.
        const quint64 hold = keep(answer.value());
        if (guard)
            reply(hold);
        else
            release(hold);
    });
}

void ScreenSaverKeepAwake::holdThroughPortal(const QString& reason, QObject* context, Reply reply)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInhibit,
                                                       QStringLiteral("Inhibit"));
    call << QString() << inhibitIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    const QPointer<QObject> guard(context);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, guard, reply = std::move(reply)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> answer = *w;
        if (answer.isError()) {
            qCDebug(lcKeepAwake) << "The portal can't keep the screen awake:" << answer.error().name();
            if (guard)
                reply(std::nullopt);
            return;
        }
        // Stored as a string, the request's path makes release() choose Close over UnInhibit.
        const quint64 hold = keep(answer.value().path());
        if (guard)
            reply(hold);
        else
            release(hold);
    });
}

void ScreenSaverKeepAwake::release(quint64 hold)
{
    // An unknown or already released number is ignored, so a second release sends nothing.
    const auto found = m_holds.constFind(hold);
    if (found == m_holds.cend())
        return;
    // Copied before the erase, which invalidates the iterator.
    const Held held = *found;
    m_holds.erase(found);
    QDBusMessage call;
    if (const uint* cookie = std::get_if<uint>(&held)) {
        call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
                                              QStringLiteral("UnInhibit"));
        call << *cookie;
    } else {
        call = QDBusMessage::createMethodCall(portalService, std::get<QString>(held), portalRequest,
                                              QStringLiteral("Close"));
    }
    // Nobody waits for the answer.
    call.setAutoStartService(false);
    // A service that isn't running has no hold of ours left to end, so this message must not start
    // one.
    m_bus.send(call);
}

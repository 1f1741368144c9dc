/*
 * Asks the portal for a folder and turns its later Response signal into a call of the caller's
 * callback. pick() keeps the callback in m_answer, listens on the request path it expects and then
 * sends the call. The reply tells which bus name the portal has; until then onResponse() can only
 * hold responses back, and the reply handler replays them. take() checks a response, and answer()
 * clears the request's state and calls back. A set m_answer means the portal has the open request,
 * m_fallbackOpen that the fallback has it, and in either case no second portal request is started.
 */
#include "Pelorin/Platform/Linux/PortalFolderPicker.h"

#include "Pelorin/Platform/Log.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <utility>

PELORIN_LOGGING_CATEGORY(lcPortalFolderPicker, "PortalFolderPicker")

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString fileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString responseSignal = QStringLiteral("Response");
// The portal answers the call at once with its request object; the chooser's answer comes later
// as a signal, however long the user takes.
constexpr int callTimeoutMs = 25000;
// Bounds on what the bus may hand us: responses held until the portal's reply, and the length of
// the chosen folder's URI.
constexpr qsizetype maxEarlyResponses = 4;
constexpr qsizetype maxUriLength = 16384;

// The portal's answer codes.
constexpr uint responseSuccess = 0;

} // namespace

PortalFolderPicker::PortalFolderPicker(FolderPicker& fallback, QObject* parent)
    : PortalFolderPicker(QDBusConnection::sessionBus(), fallback, parent)
{
}

PortalFolderPicker::PortalFolderPicker(const QDBusConnection& bus, FolderPicker& fallback,
                                       QObject* parent)
    : QObject(parent), m_bus(bus), m_fallback(fallback)
{
}

PortalFolderPicker::~PortalFolderPicker()
{
    // A request still open here goes unanswered: its callback is destroyed with m_answer.
    stopListening();
}

void PortalFolderPicker::pick(const Request& request, QObject* context,
                              std::function<void(std::optional<QUrl>)> done)
{
    // The callback runs only while `context` lives, so a null context gets no answer either.
    QPointer<QObject> guard(context);
    auto answer = [guard, done = std::move(done)](std::optional<QUrl> folder) {
        if (guard && done)
            done(std::move(folder));
    };
    if (m_answer) {
        // Queued, so that the callback doesn't run before pick() has returned to its caller.
        QMetaObject::invokeMethod(
            this, [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    if (m_fallbackOpen) {
        // Brings the open chooser to the front and answers nothing.
        m_fallback.pick(request, this, answer);
        return;
    }
    m_answer = std::move(answer);
    const quint64 generation = ++m_generation;

    // The request object's path is known before the call, so its answer is listened for first.
    const QString token = QStringLiteral("pelorin%1").arg(generation);
    // The portal builds the path from the caller's unique name without its colon and with dots as
    // underscores: ":1.42" and the token "pelorin1" give ".../request/1_42/pelorin1".
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    listen(QStringLiteral("%1/request/%2/%3").arg(portalPath, sender, token));

    // A start that is no local file, an empty one included, gives way to the home folder.
    const QUrl start =
        request.start.isLocalFile() ? request.start : QUrl::fromLocalFile(QDir::homePath());
    // The portal takes the folder as bytes in the file system's encoding, ending in a null. It is
    // appended by hand because the terminator QByteArray keeps itself is not part of its size and
    // wouldn't be sent.
    QByteArray startPath = QFile::encodeName(start.toLocalFile());
    startPath.append('\0');
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("accept_label"), request.accept},
                              {QStringLiteral("directory"), true},
                              {QStringLiteral("current_folder"), startPath}};
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, fileChooserInterface, QStringLiteral("OpenFile"));
    call << QString() << request.title << options;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, request](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // A reply counts only for the request that sent the call, and only while that one
                // still waits.
                if (generation != m_generation || !m_answer)
                    return;
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    qCInfo(lcPortalFolderPicker)
                        << "No portal file chooser, using Qt Quick's:" << reply.error().name();
                    stopListening();
                    m_early.clear();
                    // Set before the fallback is asked: should it answer within the call, the flag
                    // is cleared by the callback and stays cleared.
                    m_fallbackOpen = true;
                    // The callback moves out of m_answer into the fallback's, so from here on
                    // m_fallbackOpen alone marks the request as open.
                    m_fallback.pick(request, this,
                                    [this, answer = std::exchange(m_answer, nullptr)](
                                        std::optional<QUrl> folder) {
                                        // Cleared before answering, so that the callback can start
                                        // a new pick().
                                        m_fallbackOpen = false;
                                        answer(std::move(folder));
                                    });
                    return;
                }
                // This is the sender's unique name, which signals carry too; the well-known name
                // in portalService would never match theirs.
                m_portal = reply.reply().service();
                // Older portals name the request object themselves.
                const QString path = reply.value().path();
                // The old path has to be let go first, since m_requestPath holds only one and
                // listen() overwrites it.
                if (path != m_requestPath) {
                    stopListening();
                    listen(path);
                }
                // Taken out of the member first, because answer() clears m_early while this loop
                // may still be running.
                const QList<QDBusMessage> early = std::exchange(m_early, {});
                for (const QDBusMessage& response : early) {
                    // The first response accepted ends the request, and the rest are skipped. If
                    // its callback starts a new pick(), the path check in onResponse() turns them
                    // away.
                    if (m_answer)
                        onResponse(response);
                }
            });
}

void PortalFolderPicker::listen(const QString& path)
{
    m_requestPath = path;
    // Matched by path, not by the portal's name: naming it makes Qt ask the bus for its owner with
    // a blocking call. The sender is checked against the portal's reply instead.
    m_bus.connect(QString(), path, requestInterface, responseSignal, this,
                  SLOT(onResponse(QDBusMessage)));
}

void PortalFolderPicker::stopListening()
{
    // An empty path means nothing is listened for, so calling this twice does no harm.
    if (m_requestPath.isEmpty())
        return;
    // The arguments must be the same as in listen(), or Qt finds no connection to remove.
    m_bus.disconnect(QString(), m_requestPath, requestInterface, responseSignal, this,
                     SLOT(onResponse(QDBusMessage)));
    m_requestPath.clear();
}

void PortalFolderPicker::onResponse(const QDBusMessage& message)
{
    if (!m_answer || message.path() != m_requestPath)
        return;
    // Until the reply names the portal, the sender can't be checked. The first four responses wait
    // for it and further ones are dropped.
    if (m_portal.isEmpty()) {
        if (m_early.size() < maxEarlyResponses)
            m_early.append(message);
        return;
    }
    // Only the portal that took the request answers it.
    if (message.service() != m_portal)
        return;
    take(message);
}

void PortalFolderPicker::take(const QDBusMessage& response)
{
    const QList<QVariant> arguments = response.arguments();
    // The size is checked first, so at(0) and at(1) exist when they are read. A code other than 0,
    // such as 1, ends in no folder; the results, a map, arrive still packed as a QDBusArgument.
    if (arguments.size() != 2 || arguments.at(0).metaType() != QMetaType::fromType<uint>()
        || arguments.at(0).toUInt() != responseSuccess
        || arguments.at(1).metaType() != QMetaType::fromType<QDBusArgument>()) {
        answer(std::nullopt);
        return;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
    // One folder was asked for, so only the first entry is used; a missing or empty list leaves an
    // empty string, which is refused below.
    const QVariant uris = results.value(QStringLiteral("uris"));
    const QString first = uris.metaType() == QMetaType::fromType<QStringList>()
        ? uris.toStringList().value(0)
        : QString();
    // A URI of 16385 characters becomes an empty QUrl and is refused like a malformed one.
    // StrictMode rejects bad input where the default mode would try to repair it.
    const QUrl folder = first.size() <= maxUriLength ? QUrl(first, QUrl::StrictMode) : QUrl();
    if (!folder.isValid() || !folder.isLocalFile()) {
        qCWarning(lcPortalFolderPicker) << "The portal chose no local folder:" << Log::priv(first);
        answer(std::nullopt);
        return;
    }
    answer(folder);
}

void PortalFolderPicker::answer(std::optional<QUrl> folder)
{
    // Everything is cleared before the callback runs, because it may call pick() at once: clearing
    // afterwards would wipe the new request, and a set m_answer would have it turned away as a
    // second one.
    stopListening();
    m_portal.clear();
    m_early.clear();
    if (auto done = std::exchange(m_answer, nullptr))
        done(std::move(folder));
}

/*
 * Gets covers from local files or over https and hands the results to callbacks. Local files are
 * read and decoded on the serial queue; remote answers pass through get(), and a body that arrived
 * whole goes to the same queue to be decoded or parsed. Failures arrive as a null image or an
 * invalid QVariant. A QPointer to the context drops network answers once the context is gone.
 */
#include "Pelorin/Platform/Linux/NetworkCoverArt.h"

#include "Pelorin/Platform/PictureReader.h"
#include "Pelorin/Platform/RegularFile.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <optional>

namespace {

constexpr qint64 answerBound = 2 * 1024 * 1024;
constexpr qint64 fileBound = 8 * 1024 * 1024;
constexpr int transferTimeoutMs = 10000;

} // namespace

NetworkCoverArt::NetworkCoverArt()
    : m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.coverart")))
{
}

NetworkCoverArt::~NetworkCoverArt() = default;

QImage NetworkCoverArt::decode(const QByteArray& bytes, int side)
{
    // Decoded by the picture helper, within its bounds on memory and time, whatever the picture
    // holds or claims.
    return PictureReader::bytes(bytes, side).value_or(QImage());
}

void NetworkCoverArt::picture(const QUrl& url, int side, QObject* context, std::function<void(QImage)> reply)
{
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        m_queue->run<QImage>(
            [path, side] {
                // A FIFO would hold this queue until some program writes to it, and a device
                // such as /dev/zero tells no size and never ends.
                const std::optional<QByteArray> bytes = RegularFile::read(path, fileBound);
                return bytes ? decode(*bytes, side) : QImage();
            },
            context, std::move(reply));
        return;
    }
    // The handler may keep this raw pointer: m_network is declared after m_queue, so it is
    // destroyed first and takes its pending replies with it.
    SerialQueue* queue = m_queue.get();
    QPointer<QObject> guard(context);
    get(url, context, [queue, guard, side, reply = std::move(reply)](std::optional<QByteArray> body) {
        if (!body) {
            reply(QImage());
            return;
        }
        // get() calls back only while the context lives, so the guard still holds it here. An
        // empty body ends as a null image.
        queue->run<QImage>([bytes = *body, side] { return decode(bytes, side); }, guard.data(), reply);
    });
}

void NetworkCoverArt::fetch(const QUrl& url, std::function<QVariant(const QByteArray&)> parse, QObject* context,
                            std::function<void(QVariant)> reply)
{
    SerialQueue* queue = m_queue.get();
    QPointer<QObject> guard(context);
    get(url, context,
        [queue, guard, parse = std::move(parse), reply = std::move(reply)](std::optional<QByteArray> body) {
            if (!body) {
                reply(QVariant());
                return;
            }
            queue->run<QVariant>([bytes = *body, parse] { return parse(bytes); }, guard.data(), reply);
        });
}

void NetworkCoverArt::get(const QUrl& url, QObject* context, std::function<void(std::optional<QByteArray>)> reply)
{
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Queued although the refusal is already known, so that the callback never runs before
        // get() has returned.
        QMetaObject::invokeMethod(
            context, [reply] { reply(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    // Made for the first cover over the network: most runs show none.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* answer = m_network->get(request);
    // Aborting finishes the reply with an error, so the handler below reports an answer that grows
    // too long as a failure.
    QObject::connect(answer, &QNetworkReply::downloadProgress, answer, [answer](qint64 received, qint64) {
        if (received > answerBound)
            answer->abort();
    });
    QPointer<QObject> guard(context);
    QObject::connect(answer, &QNetworkReply::finished, answer, [answer, guard, reply] {
        // Comes before the guard check, so the reply is freed even when nobody waits for it any
        // more.
        answer->deleteLater();
        if (!guard)
            return;
        const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A missing status reads as 0 and is refused too. The scheme checked is that of the final
        // address, after redirects.
        if (answer->error() != QNetworkReply::NoError || status < 200 || status >= 300
            || answer->url().scheme() != QLatin1String("https")) {
            reply(std::nullopt);
            return;
        }
        // The extra byte tells an answer of exactly 2097152 bytes, which is kept, from a longer
        // one, which reads as 2097153 and is dropped.
        const QByteArray body = answer->read(answerBound + 1);
        if (body.size() > answerBound) {
            reply(std::nullopt);
            return;
        }
        reply(body);
    });
}

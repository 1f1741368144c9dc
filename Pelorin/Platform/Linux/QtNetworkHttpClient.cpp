#include "Pelorin/Platform/Linux/QtNetworkHttpClient.h"

#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SameOriginRedirectPolicy.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
PELORIN_LOGGING_CATEGORY(lcHttp, "HttpClient")

// The most of an answer read ahead of the exchange.
constexpr qint64 readAhead = 64 * 1024;
} // namespace

// One request from `send` to its reply, across the redirects it follows.
struct QtNetworkHttpClient::Exchange {
    Request request;
    Reply reply;
    QUrl first;
    int hops = 0;
    QPointer<QNetworkReply> current;
    QTimer deadline;
    bool done = false;
    // The answer so far, read straight into room for as much as the bound lets through: room
    // not yet written costs no memory, and the answer is never copied whole, as a body grown
    // piece by piece or pieces joined at the end would be, megabytes at a time.
    QByteArray body;
    qint64 received = 0;
    Response::Failure failure = Response::Failure::none;

    // Takes in what `from` has, which the caller has checked the bound leaves room for.
    void take(QNetworkReply& from, qint64 bound)
    {
        const qint64 available = from.bytesAvailable();
        if (available <= 0)
            return;
        if (body.isNull())
            body = QByteArray(qsizetype(bound), Qt::Uninitialized);
        const qint64 read = from.read(body.data() + received, available);
        if (read > 0)
            received += read;
    }
    // The answer taken in, held at its size.
    QByteArray answer()
    {
        body.resize(qsizetype(received));
        body.squeeze();
        return std::exchange(body, QByteArray());
    }

    void finish(Response response)
    {
        if (done)
            return;
        done = true;
        deadline.stop();
        Reply deliver = std::move(reply);
        reply = nullptr;
        deliver(response);
    }
};

QtNetworkHttpClient::QtNetworkHttpClient(double timeoutCap, QObject* parent)
    : QObject(parent), m_timeoutCap(timeoutCap)
{
    m_network.setCookieJar(nullptr);
    m_network.setCache(nullptr);
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtNetworkHttpClient::~QtNetworkHttpClient() = default;

void QtNetworkHttpClient::send(const Request& request, Reply reply)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->request = request;
    exchange->reply = std::move(reply);
    exchange->first = request.url;
    exchange->deadline.setSingleShot(true);
    // The whole exchange, redirects included, has one time-out.
    QObject::connect(&exchange->deadline, &QTimer::timeout, this, [weak = std::weak_ptr(exchange)] {
        const std::shared_ptr<Exchange> exchange = weak.lock();
        if (!exchange || exchange->done)
            return;
        exchange->failure = Response::Failure::timedOut;
        if (exchange->current)
            exchange->current->abort();
    });
    const double timeout =
        m_timeoutCap > 0 ? std::min(request.timeout, m_timeoutCap) : request.timeout;
    exchange->deadline.start(std::max(1, int(timeout * 1000)));
    start(exchange);
}

void QtNetworkHttpClient::start(const std::shared_ptr<Exchange>& exchange)
{
    const Request& request = exchange->request;
    QNetworkRequest network(request.url);
    network.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    network.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    network.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    network.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (request.keyed) {
        network.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
    } else {
        network.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        network.setMaximumRedirectsAllowed(SameOriginRedirectPolicy::maxHops);
    }
    for (const Header& header : request.headers)
        network.setRawHeader(header.first, header.second);

    QNetworkReply* reply = request.method == "GET"
                               ? m_network.get(network)
                               : m_network.sendCustomRequest(network, request.method, request.body);
    exchange->current = reply;
    exchange->body.clear();
    exchange->received = 0;

    const qint64 bound = request.maxAnswerSize;
    // Qt's network thread otherwise takes in the whole answer, however long, before this thread
    // gets to read it: it hands over no more than this at a time, and reads on only once that is
    // taken. It then reads all the connection has ready, which this can't bound: over plain http
    // (loopback servers only) all the system has queued, at loopback speed hundreds of KiB; over
    // TLS what its 64 KiB socket buffers hold, decrypted, some 200 KiB at loopback speed.
    // The reply hands the size to that thread only while a request of its own is there, and a
    // request with a body gets there on a later pass of the event loop, as does each redirect Qt
    // follows: so it is set again then.
    const qint64 readBuffer = std::clamp<qint64>(bound + 1, 1, readAhead);
    const auto holdReadBuffer = [reply, readBuffer] {
        QMetaObject::invokeMethod(
            reply, [reply, readBuffer] { reply->setReadBufferSize(readBuffer); },
            Qt::QueuedConnection);
    };
    reply->setReadBufferSize(readBuffer);
    holdReadBuffer();
    QObject::connect(reply, &QNetworkReply::redirected, reply, holdReadBuffer);
    const auto tooLarge = [exchange, reply] {
        exchange->failure = Response::Failure::tooLarge;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, bound, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > bound)
            tooLarge();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [exchange, reply, bound, tooLarge] {
        if (exchange->failure != Response::Failure::none)
            return;
        if (exchange->received + reply->bytesAvailable() > bound) {
            tooLarge();
            return;
        }
        exchange->take(*reply, bound);
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, exchange, reply] {
        reply->deleteLater();
        if (exchange->done)
            return;
        if (exchange->failure == Response::Failure::none
            && exchange->received + reply->bytesAvailable() <= exchange->request.maxAnswerSize)
            exchange->take(*reply, exchange->request.maxAnswerSize);
        else if (exchange->failure == Response::Failure::none)
            exchange->failure = Response::Failure::tooLarge;

        Response response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        response.status = status.isValid() ? status.toInt() : 0;
        response.failure = exchange->failure;
        if (response.failure == Response::Failure::timedOut) {
            response.status = 0;
            response.errorText = QStringLiteral("timed out");
        } else if (response.failure == Response::Failure::tooLarge) {
            response.errorText = QStringLiteral("answer too large");
        } else if (response.status == 0) {
            response.failure = Response::Failure::transport;
            response.errorText = reply->errorString();
        }
        if (response.failure == Response::Failure::none) {
            for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
                response.headers.append({header.first, header.second});
            response.body = exchange->answer();
        } else if (response.failure == Response::Failure::tooLarge) {
            for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
                response.headers.append({header.first, header.second});
        }

        if (exchange->request.keyed && response.failure == Response::Failure::none) {
            const std::optional<SameOriginRedirectPolicy::Step> step =
                SameOriginRedirectPolicy::next(exchange->first, exchange->request.url,
                                               exchange->request.method, exchange->hops,
                                               response.status, response.header("Location"));
            if (step) {
                ++exchange->hops;
                exchange->request.url = step->url;
                exchange->request.method = step->method;
                if (!step->keepsBody)
                    exchange->request.body.clear();
                start(exchange);
                return;
            }
        }
        if (response.failure != Response::Failure::none)
            qCInfo(lcHttp) << "Request to" << Log::priv(exchange->request.url.host())
                           << "failed:" << int(response.failure) << reply->error();
        exchange->finish(response);
    });
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// The one way Pelorin's web feeds talk HTTP. Every request has a time-out and a bound on the
// size of its answer; a request that carries a key is redirected only within its own origin, so
// the key never travels to another host. Answers arrive later, exactly once, on the calling
// thread; nothing blocks.
class HttpClient {
public:
    // Keyed requests and "the platform's default" alike wait this long at most.
    static constexpr double defaultTimeout = 60;
    // An answer longer than this is an error, not a buffer.
    static constexpr qint64 defaultMaxAnswerSize = 4 << 20;

    using Header = QPair<QByteArray, QByteArray>;

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        QList<Header> headers;
        // Sent only with a method other than GET.
        QByteArray body;
        // Seconds for the whole exchange, from sending to the last byte of the answer.
        double timeout = defaultTimeout;
        qint64 maxAnswerSize = defaultMaxAnswerSize;
        // The request carries a credential: redirects leaving the request's origin are not
        // followed (the redirect itself then comes back as the answer).
        bool keyed = false;
    };

    struct Response {
        enum class Failure {
            none,
            // No HTTP answer: no connection, refused, TLS, cancelled.
            transport,
            // The time-out ran out before the answer was whole.
            timedOut,
            // The answer was larger than the request's bound; its body is dropped.
            tooLarge,
        };

        // The HTTP status; 0 when no HTTP answer came.
        int status = 0;
        QList<Header> headers;
        QByteArray body;
        Failure failure = Failure::none;
        // Why the transport failed, for logs; never holds a header of the request.
        QString errorText;

        // The value of the first header named `name`, letter case ignored; null when absent.
        QByteArray header(const QByteArray& name) const;
        bool answered() const { return failure == Failure::none || failure == Failure::tooLarge; }
    };

    using Reply = std::function<void(const Response& response)>;

    virtual ~HttpClient() = default;

    virtual void send(const Request& request, Reply reply) = 0;
};

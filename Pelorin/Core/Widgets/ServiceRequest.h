#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Platform/HttpClient.h"
#include "Pelorin/Platform/WorkerPool.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// The request step the web clients share: sends a prepared request, lets only status 200 through
// and turns every other status into a FeedError that names the service; then decodes the body
// off the main thread and hands the outcome back on the caller's thread.
class ServiceRequest {
public:
    using Loaded = std::function<void(const FeedOutcome<HttpClient::Response>& outcome)>;

    // A GET or POST that carries `authorization` as its Authorization header and is redirected
    // only within its own origin.
    static HttpClient::Request keyed(const QByteArray& method, const QUrl& url,
                                     const QByteArray& authorization);

    // 200: the answer; 401 or 403: `service` + " didn't accept the key"; any other status (0 for
    // no HTTP answer that came whole): `service` + " answered " + the status; no answer at all:
    // a transport failure. The body of a failed answer is not read.
    static void load(HttpClient& http, const HttpClient::Request& request, const QString& service,
                     Loaded loaded);
    // The status rule of `load` for one answer.
    static FeedOutcome<HttpClient::Response> check(const HttpClient::Response& response,
                                                   const QString& service);

    // Runs `parse` on the body of `answer` off the main thread and hands its outcome to `done` on
    // `context`'s thread; nothing is delivered once `context` is gone. An answer that exceeded
    // its size bound fails as undecodable without parsing.
    template <typename T>
    static void decode(const HttpClient::Response& answer, QObject* context,
                       std::function<FeedOutcome<T>(const HttpClient::Response&)> parse,
                       std::function<void(const FeedOutcome<T>&)> done)
    {
        if (answer.failure == HttpClient::Response::Failure::tooLarge) {
            done(FeedOutcome<T>::undecodable());
            return;
        }
        QPointer<QObject> guard(context);
        WorkerPool::shared()->start([answer, guard, parse = std::move(parse),
                                     done = std::move(done)]() mutable {
            auto outcome = std::make_shared<FeedOutcome<T>>(parse(answer));
            if (!guard)
                return;
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, done = std::move(done), outcome] {
                    if (guard)
                        done(*outcome);
                },
                Qt::QueuedConnection);
        });
    }
};

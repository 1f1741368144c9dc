#pragma once

#include "Pelorin/Platform/HttpClient.h"

#include <QList>

#include <functional>

// An HTTP client that a test scripts: every request waits in `requests` until the test answers
// it, in any order; the reply then arrives at once, on the test's thread.
class FakeHttpClient final : public HttpClient {
public:
    struct Pending {
        Request request;
        Reply reply;
    };

    void send(const Request& request, Reply reply) override
    {
        requests.append({request, std::move(reply)});
        sent.append(request);
    }

    // Answers the oldest waiting request with `status`, `body` and `headers`.
    void answer(int status, const QByteArray& body = {}, const QList<Header>& headers = {})
    {
        Response response;
        response.status = status;
        response.body = body;
        response.headers = headers;
        answerWith(response);
    }
    // Fails the oldest waiting request in transport (or by its time-out).
    void fail(Response::Failure failure = Response::Failure::transport)
    {
        Response response;
        response.failure = failure;
        answerWith(response);
    }
    void answerWith(const Response& response)
    {
        Q_ASSERT(!requests.isEmpty());
        Pending pending = requests.takeFirst();
        pending.reply(response);
    }

    // Waiting for an answer, oldest first.
    QList<Pending> requests;
    // Every request ever sent, oldest first.
    QList<Request> sent;
};

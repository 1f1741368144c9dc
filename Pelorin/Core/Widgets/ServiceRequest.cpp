/*
 * Builds the requests that carry a key, sends them and sorts the answers into outcomes, so that a
 * caller's callback meets either a status-200 answer or a ready error. The body is left for the
 * separate decode step.
 */
#include "Pelorin/Core/Widgets/ServiceRequest.h"

HttpClient::Request ServiceRequest::keyed(const QByteArray& method, const QUrl& url,
                                          const QByteArray& authorization)
{
    HttpClient::Request request;
    request.method = method;
    request.url = url;
    request.headers.append({"Authorization", authorization});
    request.timeout = HttpClient::defaultTimeout;
    request.keyed = true;
    return request;
}

FeedOutcome<HttpClient::Response> ServiceRequest::check(const HttpClient::Response& response,
                                                        const QString& service)
{
    using Failure = HttpClient::Response::Failure;
    // Tested before the status, since without an answer the status means nothing. An oversized
    // answer isn't caught here: with status 200 it passes on, and `decode` rejects it.
    if (response.failure == Failure::transport || response.failure == Failure::timedOut)
        return FeedOutcome<HttpClient::Response>::unreachable();
    if (response.status == 200)
        return FeedOutcome<HttpClient::Response>::success(response);
    // The flag beside the text is set only for these two statuses, which sets a refused key apart
    // from other failures such as 500.
    if (response.status == 401 || response.status == 403)
        return FeedOutcome<HttpClient::Response>::failure(
            {service + QStringLiteral(" didn't accept the key"), true});
    return FeedOutcome<HttpClient::Response>::failure(
        {service + QStringLiteral(" answered ") + QString::number(response.status)});
}

void ServiceRequest::load(HttpClient& http, const HttpClient::Request& request,
                          const QString& service, Loaded loaded)
{
    http.send(request, [service, loaded = std::move(loaded)](const HttpClient::Response& response) {
        loaded(check(response, service));
    });
}

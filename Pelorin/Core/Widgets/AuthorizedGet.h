#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/WidgetAccounts.h"
#include "Pelorin/Platform/HttpClient.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class JsonDecoder;
class QJsonObject;
class QObject;

// The one keyed GET of the payment-service clients: the key as a bearer token, the statuses
// worded with the service's title, the answer decoded off the main thread with one rule for
// timestamps. Only the address given is asked: redirects stay within its origin, and links to
// further pages in the answer are the caller's to follow or not.
class AuthorizedGet {
public:
    template <typename T>
    using Parse = std::function<std::optional<T>(JsonDecoder& json)>;
    template <typename T>
    using Done = std::function<void(const FeedOutcome<T>& outcome)>;

    explicit AuthorizedGet(HttpClient& http) : m_http(http) {}

    // GET `url` with "Authorization: Bearer <key>" and "Accept: <accept>". 200: `parse` reads the
    // answer (none, or a failed read, is "<title> sent something unexpected"); 401 or 403:
    // "<title> didn't accept the key"; another status: "<title> answered <status>"; no answer:
    // a transport failure.
    template <typename T>
    void get(const QUrl& url, const QString& key, WidgetAccounts::Service service,
             const QByteArray& accept, QObject* context, Parse<T> parse, Done<T> done) const
    {
        const QString title = titleOf(service);
        send(url, key, accept, [title, context, parse = std::move(parse),
                                done = std::move(done)](const HttpClient::Response& response) {
            const std::optional<FeedError> failure = check(response, title);
            if (failure) {
                done(failure->message.isEmpty() ? FeedOutcome<T>::unreachable()
                                                : FeedOutcome<T>::failure(*failure));
                return;
            }
            decode<T>(response, title, context, parse, done);
        });
    }

    // The service's display name.
    static QString titleOf(WidgetAccounts::Service service);
    // The status rule; none for status 200, an empty message for no answer at all.
    static std::optional<FeedError> check(const HttpClient::Response& response,
                                          const QString& title);

    // An ISO 8601 date and time ("2026-03-01T10:15:30.25Z" or without the fraction; a zone
    // designator with or without a colon); none for anything else.
    static std::optional<QDateTime> timestamp(const QString& text);
    // A timestamp member of an answer: a string under the rule above, else the answer fails
    // ("Bad date …").
    static QDateTime timestamp(JsonDecoder& json, const QJsonObject& object, QLatin1StringView key);
    static std::optional<QDateTime> optionalTimestamp(JsonDecoder& json, const QJsonObject& object,
                                                      QLatin1StringView key);

private:
    void send(const QUrl& url, const QString& key, const QByteArray& accept,
              HttpClient::Reply reply) const;
    template <typename T>
    static void decode(const HttpClient::Response& response, const QString& title,
                       QObject* context, Parse<T> parse, Done<T> done);

    HttpClient& m_http;
};

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/JsonDecoder.h"

template <typename T>
void AuthorizedGet::decode(const HttpClient::Response& response, const QString& title,
                           QObject* context, Parse<T> parse, Done<T> done)
{
    const FeedError unexpected{title + QStringLiteral(" sent something unexpected")};
    if (response.failure == HttpClient::Response::Failure::tooLarge) {
        done(FeedOutcome<T>::failure(unexpected));
        return;
    }
    ServiceRequest::decode<T>(
        response, context,
        [parse, unexpected](const HttpClient::Response& answer) {
            JsonDecoder json(answer.body);
            std::optional<T> value;
            if (json.ok())
                value = parse(json);
            if (!json.ok() || !value)
                return FeedOutcome<T>::failure(unexpected);
            return FeedOutcome<T>::success(std::move(*value));
        },
        done);
}

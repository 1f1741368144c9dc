#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;
class QObject;

// The Vercel client of the deploys feed: the ten most recent deployments the token sees, with
// Vercel's states read into the five the cards know. Keeps nothing between calls.
class Vercel {
public:
    enum class State { ready, building, error, canceled, queued };

    struct Deploy {
        QString id;
        QString project;
        State state = State::building;
        QDateTime created;
        std::optional<QString> commit;
        std::optional<QString> branch;
        bool isProduction = false;
        std::optional<QUrl> url;

        bool operator==(const Deploy&) const = default;
    };

    using Done = std::function<void(const FeedOutcome<QList<Deploy>>& outcome)>;

    // The shipped program's origin of the Vercel API.
    static WebOrigin defaultOrigin();

    Vercel(HttpClient& http, WebOrigin origin);

    // GET /v6/deployments?limit=10 with the token as a bearer key.
    void fetch(const QString& token, QObject* context, Done done) const;

    // The deploys of a status-200 answer, in its order.
    static FeedOutcome<QList<Deploy>> parse(const QByteArray& body);
    // A state text of the API, any letter case; unknown texts (the empty one too) are building.
    static State state(const QString& apiText);
    static QString rawValue(State state);
    static std::optional<State> fromRawValue(const QString& name);

private:
    HttpClient& m_http;
    WebOrigin m_origin;
};

#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;
class QObject;

// The Linear client of the Linear feed: the open issues assigned to the key's user (at most 50),
// those in progress first, then by urgency. Keeps nothing between calls.
class Linear {
public:
    struct Issue {
        QString identifier;
        QString title;
        QUrl url;
        // 0 no priority, 1 urgent, 2 high, 3 medium, 4 low.
        qint64 priority = 0;
        QString state;
        QString stateType;
        // The start of the due day in the user's time zone.
        std::optional<QDateTime> due;

        bool operator==(const Issue&) const = default;
    };

    using Done = std::function<void(const FeedOutcome<QList<Issue>>& outcome)>;

    static WebOrigin defaultOrigin();
    // The GraphQL query, exactly as sent.
    static const QString& query();

    Linear(HttpClient& http, WebOrigin origin);

    // POST /graphql with the key as stored in the Authorization header.
    void fetch(const QString& key, QObject* context, Done done) const;

    // The ordered issues of a status-200 answer; due dates are read in `zone`.
    static FeedOutcome<QList<Issue>> parse(const QByteArray& body,
                                           const QTimeZone& zone = QTimeZone::systemTimeZone());
    // "started" issues first, then priority 1 to 4, then 0; a stable order otherwise.
    static void sort(QList<Issue>& issues);

private:
    HttpClient& m_http;
    WebOrigin m_origin;
};

#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;
class QObject;

// The Sentry client of the Sentry feed: the first organization the token sees, how many
// unresolved issues it had in the last 24 hours and the five most frequent. Two requests one
// after the other: the organizations, then the issues at the organization's regional address.
// Keeps nothing between calls.
class Sentry {
public:
    struct Issue {
        QString id;
        QString shortID;
        QString title;
        // Never empty.
        std::optional<QString> culprit;
        qint64 events = 0;
        qint64 users = 0;
        QString level;
        std::optional<QUrl> url;

        bool operator==(const Issue&) const = default;
    };

    struct Snapshot {
        QString organization;
        qint64 count = 0;
        QList<Issue> top;

        bool operator==(const Snapshot&) const = default;
    };

    struct Organization {
        QString slug;
        QString name;
        std::optional<QString> regionUrl;
    };

    using Done = std::function<void(const FeedOutcome<Snapshot>& outcome)>;

    static WebOrigin defaultOrigin();

    Sentry(HttpClient& http, WebOrigin origin);

    void fetch(const QString& token, QObject* context, Done done) const;

    // The first organization of an organizations answer; "No Sentry organization" when empty.
    static FeedOutcome<Organization> parseOrganizations(const QByteArray& body);
    // The issues of a status-200 issues answer, in its order.
    static FeedOutcome<QList<Issue>> parse(const QByteArray& body);
    // The issues address of `organization`, or "Bad Sentry address". The token goes only to
    // the default origin's host or a host under it (the regional addresses), over its scheme.
    static FeedOutcome<QUrl> issuesAddress(const Organization& organization,
                                           const WebOrigin& origin);
    // The total of the "X-Hits" header, or `listed` when the header is absent or no integer.
    static qint64 total(const QByteArray& hits, qint64 listed);

private:
    HttpClient& m_http;
    WebOrigin m_origin;
};

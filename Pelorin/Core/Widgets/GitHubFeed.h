#pragma once

#include "Pelorin/Core/Widgets/PolledFeed.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class HttpClient;

// The pull requests of the GitHub widget: the user's open pull requests with the state of their
// checks, and those waiting for the user's review, from one GraphQL request every 300 s while a
// GitHub card shows.
class GitHubFeed final : public PolledFeed {
    Q_OBJECT
public:
    enum class CI { passing, failing, running };

    struct PullRequest {
        QUrl url;
        QString title;
        // Owner and name, "owner/name".
        QString repository;
        qint64 number = 0;
        std::optional<CI> ci;

        bool operator==(const PullRequest&) const = default;
    };

    struct Snapshot {
        QString login;
        QList<PullRequest> toReview;
        qint64 reviewCount = 0;
        QList<PullRequest> mine;
        qint64 mineCount = 0;

        // The combined check state of `mine`: failing, else running, else passing, else none.
        std::optional<CI> ci() const;

        bool operator==(const Snapshot&) const = default;
    };

    static constexpr double pollInterval = 300;
    static constexpr double pollTolerance = 30;

    static WebOrigin defaultOrigin();
    // The GraphQL query, exactly as sent.
    static const QString& query();
    static QString rawValue(CI ci);

    GitHubFeed(WidgetAccounts& accounts, Clock& clock, HttpClient& http, WebOrigin origin,
               QObject* parent = nullptr);

    const std::optional<Snapshot>& snapshot() const { return m_snapshot; }
    bool hasValue() const override { return m_snapshot.has_value(); }

    // A status-200 answer read into a snapshot; GitHub's own error or "GitHub sent no data"
    // when it holds no data.
    static FeedOutcome<Snapshot> parse(const QByteArray& body);
    // The status rule of the GitHub request.
    static FeedOutcome<int> checkStatus(int status);
    // A check rollup state, exactly as GitHub writes it.
    static std::optional<CI> ciOf(const QString& state);

protected:
    void fetch(const QString& key, qint64 generation) override;
    void storeFetched() override;
    void clearValue() override;
    QString failureText(int kind, const FeedError& error) const override;

private:
    HttpClient& m_http;
    WebOrigin m_origin;
    std::optional<Snapshot> m_snapshot;
    std::optional<Snapshot> m_incoming;
};

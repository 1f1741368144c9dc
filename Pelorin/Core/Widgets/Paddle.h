#pragma once

#include "Pelorin/Core/Widgets/AuthorizedGet.h"
#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/RevenueFeed.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class JsonDecoder;
class QObject;

// The Paddle client of the revenue feed: the completed transactions created since a moment, each
// one sale at its grand total; refunds are not read. A sandbox key is sent to the sandbox API,
// any other to the live one. Pages follow Paddle's own next link, at most ten of 200, and only
// within the API's origin, so the key never leaves it.
class Paddle {
public:
    struct Page {
        struct Transaction {
            QString currencyCode;
            QDateTime createdAt;
            // As Paddle writes it: minor units in decimal digits.
            QString grandTotal;
        };
        QList<Transaction> data;
        std::optional<QUrl> next;
        bool hasMore = false;
    };

    using Done = std::function<void(const FeedOutcome<RevenueFeed::Result>& outcome)>;

    static constexpr int maxPages = 10;
    // What marks a sandbox key, case counting.
    static constexpr QLatin1StringView sandboxMarker{"_sdbx"};

    static WebOrigin defaultLiveOrigin();
    static WebOrigin defaultSandboxOrigin();

    Paddle(HttpClient& http, WebOrigin live, WebOrigin sandbox);

    // The origin a key is sent to.
    const WebOrigin& originFor(const QString& key) const;

    // The takings since `since`, hours counted in `zone`. Any failing page fails the whole fetch.
    void fetch(const QString& key, const QDateTime& since, const QTimeZone& zone, QObject* context,
               Done done) const;

    static std::optional<Page> parse(JsonDecoder& json);
    // Adds the page's transactions to `result`; a grand total that isn't a whole number counts 0.
    static void add(const Page& page, RevenueFeed::Result& result, const QTimeZone& zone);

private:
    struct Walk;
    static void next(const std::shared_ptr<Walk>& walk, const QUrl& url);

    AuthorizedGet m_get;
    WebOrigin m_live;
    WebOrigin m_sandbox;
};

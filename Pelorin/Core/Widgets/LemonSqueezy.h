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

// The Lemon Squeezy client of the revenue feed. The store's orders come newest first with no
// date filter, so the client reads back 30 days further than the day asked for (a refund made
// today of an older order is subtracted today) and stops at the first older order, after ten
// pages of 100, or when no next page is given. Next pages are followed only within the API's
// origin, so the key never leaves it.
class LemonSqueezy {
public:
    // One order, as its "attributes" give it.
    struct Order {
        QString status;
        qint64 total = 0;
        std::optional<qint64> refundedAmount;
        std::optional<QDateTime> refundedAt;
        QString currency;
        QDateTime createdAt;
        std::optional<QString> userName;

        bool operator==(const Order&) const = default;
    };

    struct Page {
        QList<Order> data;
        std::optional<QUrl> next;
    };

    using Done = std::function<void(const FeedOutcome<RevenueFeed::Result>& outcome)>;

    static constexpr int maxPages = 10;
    // How far before the day asked for orders are read, for their refunds.
    static constexpr qint64 lookBack = 30 * 24 * 3600;

    static WebOrigin defaultOrigin();

    LemonSqueezy(HttpClient& http, WebOrigin origin);

    // The takings since `since`, hours counted in `zone`. Any failing page fails the whole fetch.
    void fetch(const QString& key, const QDateTime& since, const QTimeZone& zone, QObject* context,
               Done done) const;

    static std::optional<Page> parse(JsonDecoder& json);
    // The takings of `orders` (newest first) since `since`: paid and partly refunded orders of
    // the period are sales at their net amount; a refunded order of the period adds its net
    // amount uncounted; an older order refunded in the period subtracts its refund.
    static RevenueFeed::Result sum(const QList<Order>& orders, const QDateTime& since,
                                   const QTimeZone& zone);

private:
    struct Walk;
    static void next(const std::shared_ptr<Walk>& walk, const QUrl& url);

    AuthorizedGet m_get;
    WebOrigin m_origin;
};

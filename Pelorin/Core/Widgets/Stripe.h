#pragma once

#include "Pelorin/Core/Widgets/AuthorizedGet.h"
#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/RevenueFeed.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

class HttpClient;
class JsonDecoder;
class QObject;

// The Stripe client of the revenue feed: the balance transactions created since a moment, page
// by page (at most ten pages of 100), summed into the day's takings. Charges and payments are
// sales; refunds reduce the takings with the sign Stripe gives them; other kinds count nothing.
class Stripe {
public:
    struct Page {
        struct Item {
            QString id;
            qint64 amount = 0;
            QString currency;
            QString type;
            // Seconds since 1970 in UTC.
            double created = 0;
        };
        QList<Item> data;
        bool hasMore = false;
    };

    using Done = std::function<void(const FeedOutcome<RevenueFeed::Result>& outcome)>;

    static constexpr int maxPages = 10;
    static constexpr int pageSize = 100;

    // The shipped program's origin of the Stripe API.
    static WebOrigin defaultOrigin();

    Stripe(HttpClient& http, WebOrigin origin);

    // The takings since `since`, hours counted in `zone`. Any failing page fails the whole fetch;
    // nothing of the pages before it comes back.
    void fetch(const QString& key, const QDateTime& since, const QTimeZone& zone, QObject* context,
               Done done) const;

    static std::optional<Page> parse(JsonDecoder& json);
    // Adds the page's transactions to `result`.
    static void add(const Page& page, RevenueFeed::Result& result, const QTimeZone& zone);

private:
    struct Walk;
    static void next(const std::shared_ptr<Walk>& walk);

    AuthorizedGet m_get;
    WebOrigin m_origin;
};

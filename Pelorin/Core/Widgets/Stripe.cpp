/*
 * Sums Stripe balance transactions into one revenue result, page after page. A fetch packs the
 * request and an empty result into a shared walk; each answer is decoded, added to that result,
 * and then either ends the walk or asks for the next page from its callback. Requests follow one
 * another because each further one needs the last id of the page before. The caller gets either
 * the sum or the first failure.
 */
#include "Pelorin/Core/Widgets/Stripe.h"

#include "Pelorin/Platform/JsonDecoder.h"

#include <QUrlQuery>

// The state of one fetch, kept alive by the shared pointer in the pending callback. It has its own
// getter and origin, so later pages read nothing from the Stripe object.
struct Stripe::Walk {
    AuthorizedGet get;
    WebOrigin origin;
    QString key;
    QDateTime since;
    QTimeZone zone;
    QObject* context = nullptr;
    Done done;
    RevenueFeed::Result result;
    std::optional<QString> cursor;
    int pages = 0;
};

WebOrigin Stripe::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("api.stripe.com"));
}

Stripe::Stripe(HttpClient& http, WebOrigin origin) : m_get(http), m_origin(std::move(origin)) {}

void Stripe::fetch(const QString& key, const QDateTime& since, const QTimeZone& zone,
                   QObject* context, Done done) const
{
    // The values must follow the order of Walk's members.
    auto walk = std::make_shared<Walk>(Walk{m_get, m_origin, key, since, zone, context,
                                            std::move(done), {}, std::nullopt, 0});
    next(walk);
}

void Stripe::next(const std::shared_ptr<Walk>& walk)
{
    QUrlQuery query;
    // Inclusive and in whole seconds; sent again with every page, so the cursor moves within the
    // same selection.
    query.addQueryItem(QStringLiteral("created[gte]"),
                       QString::number(walk->since.toSecsSinceEpoch()));
    query.addQueryItem(QStringLiteral("limit"), QString::number(pageSize));
    if (walk->cursor)
        query.addQueryItem(QStringLiteral("starting_after"), *walk->cursor);
    const QUrl url = walk->origin.url(QStringLiteral("/v1/balance_transactions"), query);
    walk->get.get<Page>(url, walk->key, WidgetAccounts::Service::stripe, "application/json",
                        walk->context, parse, [walk](const FeedOutcome<Page>& outcome) {
                            if (!outcome.ok()) {
                                walk->done(outcome.failureAs<RevenueFeed::Result>());
                                return;
                            }
                            const Page& page = *outcome.value;
                            add(page, walk->result, walk->zone);
                            ++walk->pages;
                            // An empty page has no last id to go on from, so it ends the walk even
                            // if more is announced. At the tenth page the sum so far is handed
                            // over as a success.
                            if (!page.hasMore || page.data.isEmpty() || walk->pages == maxPages) {
                                walk->done(FeedOutcome<RevenueFeed::Result>::success(walk->result));
                                return;
                            }
                            walk->cursor = page.data.last().id;
                            next(walk);
                        });
}

std::optional<Stripe::Page> Stripe::parse(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    Page page;
    const QList<QJsonObject> items =
        json.objects(json.array(root, QLatin1StringView("data")), QLatin1StringView("data"));
    page.hasMore = json.boolean(root, QLatin1StringView("has_more"));
    for (const QJsonObject& object : items) {
        Page::Item item;
        item.id = json.text(object, QLatin1StringView("id"));
        item.amount = json.integer(object, QLatin1StringView("amount"));
        item.currency = json.text(object, QLatin1StringView("currency"));
        item.type = json.text(object, QLatin1StringView("type"));
        item.created = json.number(object, QLatin1StringView("created"));
        page.data.append(item);
    }
    // Asked once after all the reads, so a page that fails to decode yields nothing rather than
    // some of its items.
    if (!json.ok())
        return std::nullopt;
    return page;
}

void Stripe::add(const Page& page, RevenueFeed::Result& result, const QTimeZone& zone)
{
    for (const Page::Item& item : page.data) {
        // Whole milliseconds are as far as a date holds the time; a time thousands of years away
        // is kept within dates that can be read.
        const double seconds = qBound(-1e11, item.created, 1e11);
        // A time of 1700000000.25 becomes 1700000000250; the bound keeps the product within 1e14,
        // far inside qint64.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
        if (item.type == QLatin1String("charge") || item.type == QLatin1String("payment")) {
            result.addSale({at, item.amount, item.currency, std::nullopt, std::nullopt}, zone);
        } else if (item.type == QLatin1String("refund")
                   || item.type == QLatin1String("payment_refund")) {
            // The amount keeps its sign: negating it here would turn a negative refund into a
            // gain.
            result.add(item.currency, item.amount, at, zone);
        }
    }
}

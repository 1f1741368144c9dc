/*
 * Adds up a Lemon Squeezy store's revenue since a given time from its orders. fetch() starts a
 * Walk, and next() reads page after page, each answer asking for the following one, until an order
 * is too old, no page is left or maxPages is reached. parse() turns a page into orders, and sum()
 * turns all those collected into the result. Walk::done gets either that result or the first
 * failure; orders read before a failure are not reported.
 */
#include "Pelorin/Core/Widgets/LemonSqueezy.h"

#include "Pelorin/Platform/JsonDecoder.h"

#include <QUrlQuery>

#include <limits>

namespace {

// a - b, stopping at the end of the 64-bit range should an answer claim amounts beyond it.
qint64 difference(qint64 a, qint64 b)
{
    // The builtin returns true on overflow. Only a negative b can pass the upper end: 0 minus the
    // lowest qint64 is one above the maximum, so the maximum is returned. With a positive b it is
    // the minimum.
    qint64 result = 0;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

// The state of one reading, shared by the callbacks of its requests and alive as long as one of
// them holds it. It has its own getter, origin and key, so later pages need nothing from the
// LemonSqueezy object.
struct LemonSqueezy::Walk {
    AuthorizedGet get;
    WebOrigin origin;
    QString key;
    QDateTime since;
    QTimeZone zone;
    QObject* context = nullptr;
    Done done;
    QList<Order> orders;
    int pages = 0;

    void finish() { done(FeedOutcome<RevenueFeed::Result>::success(sum(orders, since, zone))); }
};

WebOrigin LemonSqueezy::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("api.lemonsqueezy.com"));
}

LemonSqueezy::LemonSqueezy(HttpClient& http, WebOrigin origin)
    : m_get(http), m_origin(std::move(origin))
{
}

void LemonSqueezy::fetch(const QString& key, const QDateTime& since, const QTimeZone& zone,
                         QObject* context, Done done) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page[size]"), QStringLiteral("100"));
    // next() relies on this order: it stops at the first order that is too old, and with another
    // sort it would miss newer ones behind it.
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("-created_at"));
    auto walk = std::make_shared<Walk>(
        Walk{m_get, m_origin, key, since, zone, context, std::move(done), {}, 0});
    next(walk, m_origin.url(QStringLiteral("/v1/orders"), query));
}

void LemonSqueezy::next(const std::shared_ptr<Walk>& walk, const QUrl& url)
{
    walk->get.get<Page>(
        url, walk->key, WidgetAccounts::Service::lemonSqueezy, "application/vnd.api+json",
        walk->context, parse, [walk](const FeedOutcome<Page>& outcome) {
            if (!outcome.ok()) {
                walk->done(outcome.failureAs<RevenueFeed::Result>());
                return;
            }
            // Orders from up to lookBack seconds before `since` are read as well, because sum()
            // also counts refunds made since then on older orders.
            const QDateTime limit = walk->since.addSecs(-lookBack);
            for (const Order& order : outcome.value->data) {
                // Newest first: the first order before the limit ends the reading.
                if (order.createdAt < limit) {
                    walk->finish();
                    return;
                }
                walk->orders.append(order);
            }
            // Counted once the page's orders are in. Reaching maxPages ends the walk as a success
            // with what was read so far.
            ++walk->pages;
            // This name hides the static next() inside the lambda, hence the qualified call at the
            // end.
            const std::optional<QUrl>& next = outcome.value->next;
            if (!next || walk->pages == maxPages) {
                walk->finish();
                return;
            }
            // A next page elsewhere would take the key with it: that answer is not the store's.
            if (!walk->origin.holds(*next)) {
                walk->done(FeedOutcome<RevenueFeed::Result>::failure(
                    {AuthorizedGet::titleOf(WidgetAccounts::Service::lemonSqueezy)
                     + QStringLiteral(" sent something unexpected")}));
                return;
            }
            LemonSqueezy::next(walk, *next);
        });
}

std::optional<LemonSqueezy::Page> LemonSqueezy::parse(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    Page page;
    const QList<QJsonObject> orders =
        json.objects(json.array(root, QLatin1StringView("data")), QLatin1StringView("data"));
    // Without a next link page.next stays empty, which ends the walk.
    if (const std::optional<QJsonObject> links = json.optionalObject(root, QLatin1StringView("links")))
        page.next = json.optionalUrl(*links, QLatin1StringView("next"));
    for (const QJsonObject& object : orders) {
        const QJsonObject attributes = json.object(object, QLatin1StringView("attributes"));
        Order order;
        order.status = json.text(attributes, QLatin1StringView("status"));
        order.total = json.integer(attributes, QLatin1StringView("total"));
        order.refundedAmount = json.optionalInteger(attributes, QLatin1StringView("refunded_amount"));
        order.refundedAt =
            AuthorizedGet::optionalTimestamp(json, attributes, QLatin1StringView("refunded_at"));
        order.currency = json.text(attributes, QLatin1StringView("currency"));
        order.createdAt = AuthorizedGet::timestamp(json, attributes, QLatin1StringView("created_at"));
        order.userName = json.optionalText(attributes, QLatin1StringView("user_name"));
        page.data.append(order);
    }
    // The readers above note problems in `json` and go on, so this one test covers every field. A
    // single malformed order refuses the whole page.
    if (!json.ok())
        return std::nullopt;
    return page;
}

RevenueFeed::Result LemonSqueezy::sum(const QList<Order>& orders, const QDateTime& since,
                                      const QTimeZone& zone)
{
    RevenueFeed::Result result;
    for (const Order& order : orders) {
        // Orders with any status but the three tested here are left out.
        const bool refunded = order.status == QLatin1String("refunded");
        if (order.status != QLatin1String("paid") && order.status != QLatin1String("partial_refund")
            && !refunded)
            continue;
        // An order made in the period counts once, at its creation time, with its refund already
        // taken off: a total of 5000 with 1200 refunded gives 3800.
        if (order.createdAt >= since) {
            const qint64 amount = difference(order.total, order.refundedAmount.value_or(0));
            // A refunded order changes the revenue but is not added as a sale.
            if (refunded) {
                result.add(order.currency, amount, order.createdAt, zone);
            } else {
                std::optional<QString> who = order.userName;
                // An empty name becomes none, so a sale without a buyer's name has one form only.
                if (who && who->isEmpty())
                    who.reset();
                result.addSale({order.createdAt, amount, order.currency, std::nullopt, who}, zone);
            }
        } else if (order.refundedAt && *order.refundedAt >= since) {
            // The sale lies before the period but the refund within it, so only the refund counts,
            // as a negative amount at its own time: 1200 refunded gives -1200. Without a refunded
            // amount the whole total is taken off.
            result.add(order.currency, difference(0, order.refundedAmount.value_or(order.total)),
                       *order.refundedAt, zone);
        }
    }
    return result;
}

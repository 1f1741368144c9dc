/*
 * Fetches completed transactions page by page and adds them up into one revenue result. A fetch
 * picks the origin from the key, builds the first query and puts all it needs into a shared Walk.
 * Each answer is parsed, added to the Walk's result and followed by the next request, until the
 * pages end or one fails. The callback is called with either the whole result or a failure, not
 * with single pages.
 */
#include "Pelorin/Core/Widgets/Paddle.h"

#include "Pelorin/Platform/JsonDecoder.h"

#include <QUrlQuery>

// The state of one fetch, kept alive by the callback of the request under way. It holds its own
// copies of origin, key and zone, so later pages don't read the Paddle object.
struct Paddle::Walk {
    AuthorizedGet get;
    WebOrigin origin;
    QString key;
    QTimeZone zone;
    QObject* context = nullptr;
    Done done;
    RevenueFeed::Result result;
    int pages = 0;
};

WebOrigin Paddle::defaultLiveOrigin()
{
    return WebOrigin::https(QStringLiteral("api.paddle.com"));
}

WebOrigin Paddle::defaultSandboxOrigin()
{
    return WebOrigin::https(QStringLiteral("sandbox-api.paddle.com"));
}

Paddle::Paddle(HttpClient& http, WebOrigin live, WebOrigin sandbox)
    : m_get(http), m_live(std::move(live)), m_sandbox(std::move(sandbox))
{
}

const WebOrigin& Paddle::originFor(const QString& key) const
{
    // The marker may stand anywhere in the key, but in another case, as "_SDBX", it selects the
    // live origin.
    return key.contains(sandboxMarker, Qt::CaseSensitive) ? m_sandbox : m_live;
}

void Paddle::fetch(const QString& key, const QDateTime& since, const QTimeZone& zone,
                   QObject* context, Done done) const
{
    const WebOrigin& origin = originFor(key);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("completed"));
    // Sent in UTC: 09:00 at two hours ahead goes out as 07:00 with a Z. This also avoids an
    // offset's plus sign, which QUrlQuery doesn't encode. The format drops milliseconds, so the
    // bound falls on the start of the second.
    query.addQueryItem(QStringLiteral("created_at[GTE]"),
                       since.toUTC().toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("200"));
    auto walk = std::make_shared<Walk>(Walk{m_get, origin, key, zone, context, std::move(done), {}, 0});
    next(walk, origin.url(QStringLiteral("/transactions"), query));
}

void Paddle::next(const std::shared_ptr<Walk>& walk, const QUrl& url)
{
    walk->get.get<Page>(
        url, walk->key, WidgetAccounts::Service::paddle, "application/json", walk->context, parse,
        [walk](const FeedOutcome<Page>& outcome) {
            if (!outcome.ok()) {
                walk->done(outcome.failureAs<RevenueFeed::Result>());
                return;
            }
            const Page& page = *outcome.value;
            add(page, walk->result, walk->zone);
            ++walk->pages;
            // The count already includes this page, so the tenth ends the walk as a success with
            // the sales so far, even if more remain. So does a page that claims more but gives no
            // link.
            if (!page.hasMore || !page.next || walk->pages == maxPages) {
                walk->done(FeedOutcome<RevenueFeed::Result>::success(walk->result));
                return;
            }
            // A next page elsewhere would take the key with it: that answer is not Paddle's.
            if (!walk->origin.holds(*page.next)) {
                walk->done(FeedOutcome<RevenueFeed::Result>::failure(
                    {AuthorizedGet::titleOf(WidgetAccounts::Service::paddle)
                     + QStringLiteral(" sent something unexpected")}));
                return;
            }
            // The link is followed as it came; the filters of the first query aren't added again.
            next(walk, *page.next);
        });
}

std::optional<Paddle::Page> Paddle::parse(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    Page page;
    const QList<QJsonObject> transactions =
        json.objects(json.array(root, QLatin1StringView("data")), QLatin1StringView("data"));
    const QJsonObject pagination = json.object(json.object(root, QLatin1StringView("meta")),
                                               QLatin1StringView("pagination"));
    page.next = json.optionalUrl(pagination, QLatin1StringView("next"));
    page.hasMore = json.boolean(pagination, QLatin1StringView("has_more"));
    for (const QJsonObject& object : transactions) {
        Page::Transaction transaction;
        transaction.currencyCode = json.text(object, QLatin1StringView("currency_code"));
        transaction.createdAt = AuthorizedGet::timestamp(json, object, QLatin1StringView("created_at"));
        const QJsonObject totals = json.object(json.object(object, QLatin1StringView("details")),
                                               QLatin1StringView("totals"));
        transaction.grandTotal = json.text(totals, QLatin1StringView("grand_total"));
        page.data.append(transaction);
    }
    // Checked once after all reads: a single bad field discards the page, so no half-read
    // transaction reaches the sums.
    if (!json.ok())
        return std::nullopt;
    return page;
}

void Paddle::add(const Page& page, RevenueFeed::Result& result, const QTimeZone& zone)
{
    for (const Page::Transaction& transaction : page.data) {
        // "1234" adds 1234 minor units; an unreadable total still adds a sale, of amount 0.
        // Nothing is converted, each amount goes in with its own currency code.
        const qint64 amount = JsonDecoder::integerText(transaction.grandTotal).value_or(0);
        result.addSale({transaction.createdAt, amount, transaction.currencyCode, std::nullopt,
                        std::nullopt},
                       zone);
    }
}

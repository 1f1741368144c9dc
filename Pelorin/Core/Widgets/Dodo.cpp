/*
 * Sums succeeded payments and refunds, read page by page, into one revenue result, each counted in
 * its settlement currency where that is known. A fetch makes one Walk, which the callbacks hand on
 * by shared pointer: payment pages first, then the payments one by one with their settlements,
 * then the refund pages, then the refunds. A list page that fails ends the walk with that failure,
 * while a settlement that can't be had only leaves its item unconverted. The settlement map is
 * shared between the client and its walks, so a later walk asks only about payments it doesn't
 * find there.
 */
#include "Pelorin/Core/Widgets/Dodo.h"

#include "Pelorin/Core/Widgets/Money.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QUrl>
#include <QUrlQuery>

#include <limits>

namespace {

// The settlement fields are optional so that an answer without them still decodes; settled() then
// replies that there is no settlement.
struct Detail {
    qint64 totalAmount = 0;
    std::optional<QString> currency;
    std::optional<qint64> settlementAmount;
    std::optional<QString> settlementCurrency;
};

template <typename T>
using PageOf = QList<T>;

// The decoder is asked for ok() once, after the last item, so one payment lacking a required field
// gives up the whole page rather than being counted with a default. A missing customer or name is
// no error.
std::optional<PageOf<Dodo::Payment>> parsePayments(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    const QList<QJsonObject> items =
        json.objects(json.array(root, QLatin1StringView("items")), QLatin1StringView("items"));
    PageOf<Dodo::Payment> page;
    for (const QJsonObject& item : items) {
        Dodo::Payment payment;
        payment.paymentId = json.text(item, QLatin1StringView("payment_id"));
        payment.totalAmount = json.integer(item, QLatin1StringView("total_amount"));
        payment.currency = json.text(item, QLatin1StringView("currency"));
        payment.createdAt = AuthorizedGet::timestamp(json, item, QLatin1StringView("created_at"));
        if (const std::optional<QJsonObject> customer =
                json.optionalObject(item, QLatin1StringView("customer")))
            payment.customerName = json.optionalText(*customer, QLatin1StringView("name"));
        page.append(payment);
    }
    if (!json.ok())
        return std::nullopt;
    return page;
}

// Unlike a payment, a refund may lack its payment id, amount or currency and still be read;
// sumRefunds() decides what can be counted.
std::optional<PageOf<Dodo::Refund>> parseRefunds(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    const QList<QJsonObject> items =
        json.objects(json.array(root, QLatin1StringView("items")), QLatin1StringView("items"));
    PageOf<Dodo::Refund> page;
    for (const QJsonObject& item : items) {
        Dodo::Refund refund;
        refund.paymentId = json.optionalText(item, QLatin1StringView("payment_id"));
        refund.amount = json.optionalInteger(item, QLatin1StringView("amount"));
        refund.currency = json.optionalText(item, QLatin1StringView("currency"));
        refund.createdAt = AuthorizedGet::timestamp(json, item, QLatin1StringView("created_at"));
        page.append(refund);
    }
    if (!json.ok())
        return std::nullopt;
    return page;
}

// A payment's detail; an answer of JSON null (no detail) fails to read, which comes to the same.
std::optional<Detail> parseDetail(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    Detail detail;
    detail.totalAmount = json.integer(root, QLatin1StringView("total_amount"));
    detail.currency = json.optionalText(root, QLatin1StringView("currency"));
    detail.settlementAmount = json.optionalInteger(root, QLatin1StringView("settlement_amount"));
    detail.settlementCurrency = json.optionalText(root, QLatin1StringView("settlement_currency"));
    if (!json.ok())
        return std::nullopt;
    return detail;
}

// Callers compute in 128 bits and narrow only here. Negating the lowest qint64 gives
// 9223372036854775808, one more than the type holds, so it comes back as 9223372036854775807.
qint64 clamped(__int128 value)
{
    return qint64(qBound<__int128>(std::numeric_limits<qint64>::min(), value,
                                   std::numeric_limits<qint64>::max()));
}

} // namespace

// The state of one fetch, kept alive by the callbacks that hold it. It is filled by position in
// both fetch() overloads, so a field added or moved here must be matched in both places.
struct Dodo::Walk {
    AuthorizedGet get;
    WebOrigin origin;
    QString key;
    QDateTime since;
    QTimeZone zone;
    QObject* context = nullptr;
    Done done;
    Settlements settlements;
    RevenueFeed::Result result;
    QList<Payment> payments;
    QList<Refund> refunds;
    int page = 0;

    // Both lists are asked with the same filters. The moment is turned to UTC first, so its text
    // ends in Z: 01:00 at offset +02:00 is sent as 23:00 of the day before. An offset would bring
    // a plus sign, which a query may read as a space.
    QUrl listUrl(const QString& list) const
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("created_at_gte"), since.toUTC().toString(Qt::ISODate));
        query.addQueryItem(QStringLiteral("status"), QStringLiteral("succeeded"));
        query.addQueryItem(QStringLiteral("page_size"), QString::number(pageSize));
        query.addQueryItem(QStringLiteral("page_number"), QString::number(page));
        return origin.url(u'/' + list, query);
    }
};

WebOrigin Dodo::defaultLiveOrigin()
{
    return WebOrigin::https(QStringLiteral("live.dodopayments.com"));
}

WebOrigin Dodo::defaultTestOrigin()
{
    return WebOrigin::https(QStringLiteral("test.dodopayments.com"));
}

Dodo::Dodo(HttpClient& http, WebOrigin live, WebOrigin test)
    : m_get(http), m_live(std::move(live)), m_test(std::move(test))
{
}

void Dodo::fetch(const QString& key, const QDateTime& since, const QTimeZone& zone,
                 QObject* context, Done done) const
{
    // The refusal is recognised by its message, compared word for word further down. If the
    // wording that arrives there changes, the test API is no longer asked.
    const QString refused =
        AuthorizedGet::titleOf(WidgetAccounts::Service::dodo) + QStringLiteral(" didn't accept the key");
    // The test API is asked with a copy of what this call needs, so it may outlive the client.
    auto retry = [get = m_get, test = m_test, settlements = m_settlements, key, since, zone,
                  context, done](const FeedOutcome<RevenueFeed::Result>&) {
        // The second walk starts with empty lists and sums, so nothing the live walk had read is
        // counted twice.
        auto walk = std::make_shared<Walk>(
            Walk{get, test, key, since, zone, context, done, settlements, {}, {}, {}, 0});
        readPayments(walk);
    };
    fetch(key, since, zone, m_live, context,
          [refused, retry, done](const FeedOutcome<RevenueFeed::Result>& outcome) {
              // A refusal is the one failure that leads to the test API; every other outcome, good
              // or bad, goes to the caller as it is.
              if (outcome.kind == FeedOutcome<RevenueFeed::Result>::Kind::feedError
                  && outcome.error.message == refused)
                  retry(outcome);
              else
                  done(outcome);
          });
}

void Dodo::fetch(const QString& key, const QDateTime& since, const QTimeZone& zone,
                 const WebOrigin& origin, QObject* context, Done done) const
{
    auto walk = std::make_shared<Walk>(
        Walk{m_get, origin, key, since, zone, context, std::move(done), m_settlements, {}, {}, {}, 0});
    readPayments(walk);
}

// Asks for one page, appends it, and calls itself from the answer, so pages are read in order and
// one at a time.
template <typename Item, typename Parse>
void Dodo::readPages(const std::shared_ptr<Walk>& walk, const QString& list, QList<Item> Walk::*into,
                     Parse parse, void (*next)(const std::shared_ptr<Walk>&))
{
    walk->get.template get<PageOf<Item>>(
        walk->listUrl(list), walk->key, WidgetAccounts::Service::dodo, "application/json",
        walk->context, parse, [walk, list, into, parse, next](const FeedOutcome<PageOf<Item>>& outcome) {
            if (!outcome.ok()) {
                walk->done(outcome.template failureAs<RevenueFeed::Result>());
                return;
            }
            (*walk).*into += *outcome.value;
            ++walk->page;
            // A page that isn't full is the last one. With 250 items the pages hold 100, 100 and
            // 50, and the third ends the list; with exactly 200 it takes an empty third page to
            // tell. At ten pages reading stops, whatever is left.
            if (outcome.value->size() < pageSize || walk->page == maxPages) {
                // The counter serves both lists, so it must be back at 0 before `next` starts the
                // refunds.
                walk->page = 0;
                next(walk);
                return;
            }
            readPages(walk, list, into, parse, next);
        });
}

void Dodo::readPayments(const std::shared_ptr<Walk>& walk)
{
    readPages(walk, QStringLiteral("payments"), &Walk::payments, parsePayments,
              [](const std::shared_ptr<Walk>& read) {
                  read->result.sales = read->payments.size();
                  sumPayments(read, 0);
              });
}

// Handles one payment and goes on to the next from settled()'s reply, so a walk asks for one
// detail at a time and `recent` keeps the order of the list.
void Dodo::sumPayments(const std::shared_ptr<Walk>& walk, qsizetype index)
{
    if (index == walk->payments.size()) {
        readRefunds(walk);
        return;
    }
    const Payment payment = walk->payments.at(index);
    settled(walk, payment.paymentId, [walk, payment, index](const std::optional<Settlement>& settlement) {
        // A payment of 10000 in USD settled as 9200 in EUR adds 9200 under "eur" and keeps the
        // 10000 as formatted text in `paid`. Without a settlement it adds 10000 under "usd", and
        // `paid` stays empty because the key is the payment's own currency.
        const qint64 amount = settlement ? settlement->amount : payment.totalAmount;
        const QString key = (settlement ? settlement->currency : payment.currency).toLower();
        std::optional<QString> paid;
        if (key != payment.currency.toLower())
            paid = Money::formatMoney(payment.totalAmount, payment.currency, false);
        std::optional<QString> who = payment.customerName;
        if (who && who->isEmpty())
            who.reset();
        // Counted once, with the number of payments read.
        RevenueFeed::Result& result = walk->result;
        result.add(key, amount, payment.createdAt, walk->zone);
        result.recent.append({payment.createdAt, amount, key, paid, who});
        sumPayments(walk, index + 1);
    });
}

void Dodo::readRefunds(const std::shared_ptr<Walk>& walk)
{
    readPages(walk, QStringLiteral("refunds"), &Walk::refunds, parseRefunds,
              [](const std::shared_ptr<Walk>& read) { sumRefunds(read, 0); });
}

// Runs once the payments are summed, so a refund of a payment in this walk often finds the
// settlement already known. A refund of an older payment, which the list left out, has that
// payment's detail asked for here.
void Dodo::sumRefunds(const std::shared_ptr<Walk>& walk, qsizetype index)
{
    if (index == walk->refunds.size()) {
        walk->done(FeedOutcome<RevenueFeed::Result>::success(walk->result));
        return;
    }
    const Refund refund = walk->refunds.at(index);
    // Without both an amount and a currency there is nothing to take off, so no detail is asked
    // for either.
    if (!refund.amount || !refund.currency) {
        sumRefunds(walk, index + 1);
        return;
    }
    const auto apply = [walk, refund, index](const std::optional<Settlement>& settlement) {
        const auto [value, key] = refundValue(*refund.amount, *refund.currency, settlement);
        walk->result.add(key, value, refund.createdAt, walk->zone);
        sumRefunds(walk, index + 1);
    };
    if (refund.paymentId)
        settled(walk, *refund.paymentId, apply);
    else
        apply(std::nullopt);
}

void Dodo::settled(const std::shared_ptr<Walk>& walk, const QString& paymentId,
                   std::function<void(const std::optional<Settlement>&)> reply)
{
    // A known settlement is replied within this call, an unknown one from the answer's callback,
    // so a caller must cope with both. The reply receives a copy, which stays valid when later
    // inserts move the map's entries.
    const auto known = walk->settlements->constFind(paymentId);
    if (known != walk->settlements->constEnd()) {
        reply(*known);
        return;
    }
    // The id is one path segment: encoded once here, and the path taken as already encoded.
    QUrl url = walk->origin.url(QString());
    url.setPath(QStringLiteral("/payments/")
                    + QString::fromLatin1(QUrl::toPercentEncoding(paymentId)),
                QUrl::TolerantMode);
    walk->get.get<Detail>(
        url, walk->key, WidgetAccounts::Service::dodo, "application/json", walk->context,
        parseDetail, [walk, paymentId, reply](const FeedOutcome<Detail>& outcome) {
            // A detail that can't be had leaves the payment in its own currency this time.
            if (!outcome.ok() || !outcome.value->settlementAmount
                || !outcome.value->settlementCurrency) {
                reply(std::nullopt);
                return;
            }
            const Detail& detail = *outcome.value;
            const Settlement settlement{detail.totalAmount, detail.currency,
                                        *detail.settlementAmount, *detail.settlementCurrency};
            // Stored before the reply, so that whatever the reply starts can already find it. Only
            // a complete settlement gets this far; a payment without one is asked about again next
            // time.
            walk->settlements->insert(paymentId, settlement);
            reply(settlement);
        });
}

// Takes the refund as the same share of the settlement that it is of the payment: 2500 out of
// 10000 paid, settled as 9200, gives -2500 * 9200 / 10000 = -2300. A refund of 333 comes to
// -306.36 and is returned as -306.
QPair<qint64, QString> Dodo::refundValue(qint64 amount, const QString& currency,
                                         const std::optional<Settlement>& settlement)
{
    const qint64 minus = clamped(-__int128(amount));
    // The paid amount is the divisor below, so 0 must not get past here.
    if (!settlement || settlement->paid <= 0)
        return {minus, currency.toLower()};
    const QString key = settlement->currency.toLower();
    const bool sameAsSettled = currency.compare(settlement->currency, Qt::CaseInsensitive) == 0;
    const bool sameAsPaid = settlement->paidCurrency
                            && currency.compare(*settlement->paidCurrency, Qt::CaseInsensitive) == 0;
    // The refund is already in the payout currency although the customer paid in another, so
    // converting it would apply the rate a second time. Where both currencies are the same the
    // proportion still applies, since the settled amount may differ from the paid one.
    if (sameAsSettled && !sameAsPaid)
        return {minus, key};
    // The product first, then the division, truncated toward zero.
    return {clamped(-__int128(amount) * settlement->amount / settlement->paid), key};
}

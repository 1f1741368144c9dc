// The Lemon Squeezy client of the revenue feed: how orders and their refunds sum into the day's
// takings, how far back it reads, how it follows pages, and how it fails.

#include "Pelorin/Core/Widgets/LemonSqueezy.h"

#include "Support/FakeHttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using Order = LemonSqueezy::Order;
using Result = RevenueFeed::Result;
using Sale = RevenueFeed::Sale;

// The data table below stores an Order in a column and QFETCH takes it out again; both go through
// Qt's meta-type system, which has to know the type.
Q_DECLARE_METATYPE(LemonSqueezy::Order)

namespace {

// The user lives one hour ahead of UTC; the day asked for is 2026-03-09 there.
const QTimeZone zone(3600);
// Midnight at UTC+1, so the day begins at 23:00 UTC on 8 March. It is built from zone, which must
// stay declared above it: globals of one source file are initialised in order of declaration.
const QDateTime since(QDate(2026, 3, 9), QTime(0, 0), zone);
// The client is built for this origin and the follow-up links start with it. A link that leads
// elsewhere is one of the failures tested below.
const QString origin = QStringLiteral("http://127.0.0.1:8127");

QDateTime today(int h, int m = 0)
{
    return QDateTime(QDate(2026, 3, 9), QTime(h, m), zone);
}

// The creation time comes early here because the rows always give it, while in Order it follows
// the refund fields and the currency. The currency is written "USD" though the sums are expected
// under "usd", so each row of sums() also checks the lower-casing.
Order order(const QString& status, qint64 total, const QDateTime& created,
            std::optional<qint64> refunded = std::nullopt,
            std::optional<QDateTime> refundedAt = std::nullopt,
            std::optional<QString> name = std::nullopt)
{
    return {status, total, refunded, refundedAt, QStringLiteral("USD"), created, name};
}

// Builds one order of 1000 as the service would send it. The time goes out in UTC, so today(10) is
// written as 09:00 on 9 March. A given createdText takes its place unchanged, which lets a test
// send a malformed date or a value of another JSON type.
QJsonObject json(const QDateTime& created, const QString& currency = QStringLiteral("usd"),
                 const QJsonValue& createdText = QJsonValue::Undefined)
{
    const QJsonObject attributes{
        {"status", "paid"},
        {"total", 1000},
        {"refunded_amount", QJsonValue::Null},
        {"currency", currency},
        {"created_at", createdText.isUndefined() ? QJsonValue(created.toUTC().toString(Qt::ISODateWithMs))
                                                 : createdText},
        {"user_name", "Ada"}};
    return {{"type", "orders"}, {"id", "1"}, {"attributes", attributes}};
}

// Undefined means that the body has no "links" key. A JSON null can't serve as that marker, since
// "links": null is a case of its own in the reading rows.
QByteArray page(const QJsonArray& data, const QJsonValue& links = QJsonValue::Undefined)
{
    QJsonObject root{{"data", data}};
    if (!links.isUndefined())
        root.insert("links", links);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QJsonObject nextLink(const QString& next)
{
    return {{"first", origin + "/v1/orders?page[number]=1"}, {"next", next}};
}

// A client over the fake HTTP layer. http is declared before client because the client is
// constructed with it, and origin must parse as a web origin or the dereference has nothing to
// read.
struct Rig {
    Rig() : client(http, *WebOrigin::of(QUrl(origin))) {}

    // Starts the reading and returns; the outcome arrives after the test has answered the
    // requests. The callback keeps this, so the rig has to stay where it is until then.
    void fetch()
    {
        client.fetch("ls_key", since, zone, &context,
                     [this](const FeedOutcome<Result>& result) { outcome = result; });
    }

    FakeHttpClient http;
    LemonSqueezy client;
    QObject context;
    // Empty until the callback has run, which is what the tests wait on.
    std::optional<FeedOutcome<Result>> outcome;
};

} // namespace

class LemonSqueezyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sums_data();
    void sums();
    void reading_data();
    void reading();
    void failures_data();
    void failures();
};

// The totals are wrapped in qint64(...) because QTest checks the type of each streamed value
// against its column, and a plain int literal would not match.
void LemonSqueezyTest::sums_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QList<Sale>>("recent");
    // 15:00 on 8 March, before since. The takings of such an order belong to an earlier day, so
    // its rows expect no sale and just the refund, as a negative amount in the hour it was made.
    const QDateTime yesterday = today(15).addDays(-1);
    QTest::newRow("paid today") << order("paid", 2000, today(14, 5), std::nullopt, std::nullopt, "Ada")
                                << qint64(2000) << 14
                                << QList<Sale>{{today(14, 5), 2000, "usd", std::nullopt, "Ada"}};
    QTest::newRow("empty name") << order("paid", 2000, today(14), std::nullopt, std::nullopt, "")
                                << qint64(2000) << 14
                                << QList<Sale>{{today(14), 2000, "usd", std::nullopt, std::nullopt}};
    // No refund time is given, yet the refund comes off the sale itself: 2000 - 500 = 1500, in the
    // order's own hour.
    QTest::newRow("partly refunded today") << order("partial_refund", 2000, today(9), 500)
                                           << qint64(1500) << 9
                                           << QList<Sale>{{today(9), 1500, "usd", std::nullopt, std::nullopt}};
    // Sale at 9, refund at 10, and no hour shows 2000 or -2000: the refund is set against the sale
    // instead of being booked at its own time. The currency stays in the totals with 0, but
    // nothing counts as sold.
    QTest::newRow("refunded today in full") << order("refunded", 2000, today(9), 2000, today(10))
                                            << qint64(0) << 9 << QList<Sale>{};
    // The status says refunded, but the amount decides: 500 of 2000 went back, so the day loses
    // 500 and not 2000.
    QTest::newRow("yesterday's, refunded today") << order("refunded", 2000, yesterday, 500, today(16, 30))
                                                 << qint64(-500) << 16 << QList<Sale>{};
    // With no amount given, a refunded order is taken to have been paid back in full.
    QTest::newRow("refund without amount") << order("refunded", 2000, yesterday, std::nullopt, today(16))
                                           << qint64(-2000) << 16 << QList<Sale>{};
    QTest::newRow("partial refund of an older order")
        << order("partial_refund", 2000, yesterday, 300, today(8)) << qint64(-300) << 8 << QList<Sale>{};
}

// Sums a single order, so the whole total must fall into one of the 24 hours and the number of
// sales must equal the length of the recent list.
void LemonSqueezyTest::sums()
{
    QFETCH(Order, order);
    QFETCH(qint64, total);
    QFETCH(int, hour);
    QFETCH(QList<Sale>, recent);
    const Result result = LemonSqueezy::sum({order}, since, zone);
    QCOMPARE(result.totals, (QHash<QString, qint64>{{"usd", total}}));
    QList<qint64> hourly(24, 0);
    hourly[hour] = total;
    QCOMPARE(result.hourly, (QHash<QString, QList<qint64>>{{"usd", hourly}}));
    QCOMPARE(result.sales, recent.size());
    QCOMPARE(result.recent, recent);
}

// Each row gives the bodies to serve in turn and how many of them may be asked for. The eur column
// is 0 in the rows that have just usd orders, because looking up a currency without takings yields
// 0.
void LemonSqueezyTest::reading_data()
{
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("sales");
    QTest::addColumn<qint64>("eur");
    const QString next = origin + "/v1/orders?page[number]=2&page[size]=100&sort=-created_at";
    const QJsonObject sale = json(today(10));
    // Within the look-back window but before today: read, yet no sale of the day.
    const QJsonObject older = json(since.addDays(-29));
    // One second beyond the look-back window, the nearest time at which an order must end the
    // reading.
    const QJsonObject tooOld = json(since.addSecs(-LemonSqueezy::lookBack - 1));
    QTest::newRow("no orders") << QList<QByteArray>{page({})} << 1 << qint64(0) << qint64(0);
    QTest::newRow("links null") << QList<QByteArray>{page({sale}, QJsonValue::Null)} << 1 << qint64(1)
                                << qint64(0);
    QTest::newRow("next null") << QList<QByteArray>{page({sale}, QJsonObject{{"next", QJsonValue::Null}})}
                               << 1 << qint64(1) << qint64(0);
    QTest::newRow("two pages") << QList<QByteArray>{page({sale, older}, nextLink(next)), page({sale})}
                               << 2 << qint64(2) << qint64(0);
    // The orders are asked for newest first, so nothing after one that is too old can matter. The
    // sale behind it is not counted although it is dated today, and the next link is not followed:
    // one request, one sale.
    QTest::newRow("an order too old ends it")
        << QList<QByteArray>{page({sale, tooOld, sale}, nextLink(next))} << 1 << qint64(1) << qint64(0);
    // Two orders of 1000 in different spelling must meet under one key: 1000 + 1000 = 2000.
    QTest::newRow("EUR and eur add up")
        << QList<QByteArray>{page({json(today(10), "EUR"), json(today(11), "eur")})} << 1 << qint64(2)
        << qint64(2000);
    // Each page links to a further one, so just the client's own limit can stop it. The result is
    // still a success with ten sales; the orders share the id "1", so the count also shows that
    // orders are not merged by id.
    QList<QByteArray> eleven(11, page({sale}, nextLink(next)));
    QTest::newRow("eleven pages: ten read") << eleven << 10 << qint64(10) << qint64(0);
}

void LemonSqueezyTest::reading()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(int, requests);
    QFETCH(qint64, sales);
    QFETCH(qint64, eur);
    Rig rig;
    rig.fetch();
    // sent keeps the requests after they are answered, while requests holds those still waiting.
    const HttpClient::Request& first = rig.http.sent.first();
    QCOMPARE(first.url.path(), "/v1/orders");
    // Compared in decoded form, since the brackets of page[size] may be percent-encoded in the
    // URL.
    QCOMPARE(QUrlQuery(first.url).queryItems(QUrl::FullyDecoded),
             (QList<QPair<QString, QString>>{{"page[size]", "100"}, {"sort", "-created_at"}}));
    QVERIFY(first.headers.contains(HttpClient::Header("Accept", "application/vnd.api+json")));
    QVERIFY(first.headers.contains(HttpClient::Header("Authorization", "Bearer ls_key")));
    for (int i = 0; i < requests; ++i) {
        // Waits for the follow-up request, so that the answer below goes to that one.
        QTRY_COMPARE(rig.http.requests.size(), 1);
        // A later page must be fetched by the link the previous body carried, unchanged, rather
        // than by a query the client puts together.
        if (i > 0) {
            const QString link = QJsonDocument::fromJson(pages[i - 1])["links"]["next"].toString();
            QCOMPARE(rig.http.requests.first().request.url, QUrl(link));
        }
        rig.http.answer(200, pages[i]);
    }
    QTRY_VERIFY(rig.outcome.has_value());
    // Checked after the outcome is in, so a request too many shows up here.
    QCOMPARE(rig.http.sent.size(), requests);
    QVERIFY(rig.outcome->ok());
    QCOMPARE(rig.outcome->value->sales, sales);
    QCOMPARE(rig.outcome->value->totals.value("eur"), eur);
}

// The first page is good in each case; a row describes the answer to the second one.
void LemonSqueezyTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<QString>("message");
    // A valid body, so in the two rows that use it the status alone causes the failure.
    const QByteArray good = page({json(today(10))});
    QTest::newRow("401 on the second page") << 401 << good << "Lemon Squeezy didn't accept the key";
    QTest::newRow("404") << 404 << good << "Lemon Squeezy answered 404";
    QTest::newRow("bad date") << 200 << page({json(today(10), "usd", "09/03/2026")})
                              << "Lemon Squeezy sent something unexpected";
    QTest::newRow("date as a number") << 200 << page({json(today(10), "usd", 1773046800)})
                                      << "Lemon Squeezy sent something unexpected";
    QTest::newRow("next not an address") << 200 << page({}, nextLink("::"))
                                         << "Lemon Squeezy sent something unexpected";
    // The body is valid and has no orders, so the foreign host in the link is what must be
    // refused, before a third request goes out.
    QTest::newRow("next on another host")
        << 200 << page({}, nextLink("https://elsewhere.example/v1/orders?page[number]=3"))
        << "Lemon Squeezy sent something unexpected";
}

void LemonSqueezyTest::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, secondPage);
    QFETCH(QString, message);
    Rig rig;
    rig.fetch();
    // Gives the client one good order before the failure, so that there is something it could
    // wrongly hand out.
    rig.http.answer(200, page({json(today(10))}, nextLink(origin + "/v1/orders?page[number]=2")));
    QTRY_COMPARE(rig.http.requests.size(), 1);
    rig.http.answer(status, secondPage);
    QTRY_VERIFY(rig.outcome.has_value());
    QCOMPARE(int(rig.outcome->kind), int(FeedOutcome<Result>::Kind::feedError));
    QCOMPARE(rig.outcome->error.message, message);
    // Two requests: the failed page is not asked for again and no further link is followed.
    QCOMPARE(rig.http.sent.size(), 2);
    // The takings of the first page are withheld, as a partial sum would look like the whole
    // day's.
    QVERIFY(!rig.outcome->value);
}

// Runs the tests with an event loop but without a GUI, which is enough for the QTRY waits. The moc
// include after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(LemonSqueezyTest)
#include "LemonSqueezyTest.moc"

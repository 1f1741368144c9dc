// The Stripe client of the revenue feed: how balance transactions sum into the day's takings,
// how it pages, and how it fails.

#include "Pelorin/Core/Widgets/Stripe.h"

#include "Support/FakeHttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using Result = RevenueFeed::Result;
using Sale = RevenueFeed::Sale;

namespace {

// The user lives one hour ahead of UTC; the day asked for is 2026-03-09 there.
const QTimeZone zone(3600);
// Midnight in the user's zone, which is 23:00 UTC on the day before.
const QDateTime since(QDate(2026, 3, 9), QTime(0, 0), zone);

QDateTime local(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 9), QTime(h, m, s), zone);
}

// The creation time is written as whole seconds since the epoch, which a double holds exactly.
QJsonObject item(const QString& id, qint64 amount, const QString& currency, const QString& type,
                 const QDateTime& at)
{
    return {{"id", id}, {"amount", amount}, {"currency", currency}, {"type", type},
            {"created", double(at.toSecsSinceEpoch())}};
}

QByteArray page(const QJsonArray& data, bool hasMore)
{
    return QJsonDocument(QJsonObject{{"object", "list"}, {"data", data}, {"has_more", hasMore}})
        .toJson(QJsonDocument::Compact);
}

// A page of `count` charges of 1 usd cent, ids "<prefix>1" … "<prefix><count>".
QByteArray charges(int count, bool hasMore, const QString& prefix)
{
    QJsonArray data;
    // The last id is the prefix plus the count, such as "a100", which paging() expects to see as
    // the next cursor.
    for (int i = 1; i <= count; ++i)
        data.append(item(prefix + QString::number(i), 1, "usd", "charge", local(10, 0)));
    return page(data, hasMore);
}

// Decoding turns escaped brackets back into "created[gte]". The items keep their order, so tests
// can compare by position.
QList<QPair<QString, QString>> queryOf(const HttpClient::Request& request)
{
    return QUrlQuery(request.url).queryItems(QUrl::FullyDecoded);
}

// One client on a fake HTTP connection, with a place for its result. The order of the members
// matters: http must exist before stripe, which is constructed with it.
struct Rig {
    Rig() : stripe(http, *WebOrigin::make("http", "127.0.0.1", 8124)) {}

    // The outcome stays empty until the callback runs, so tests wait on has_value() to learn that
    // the fetch has ended.
    void fetch()
    {
        stripe.fetch("sk_test_123", since, zone, &context,
                     [this](const FeedOutcome<Result>& result) { outcome = result; });
    }

    FakeHttpClient http;
    Stripe stripe;
    QObject context;
    std::optional<FeedOutcome<Result>> outcome;
};

} // namespace

class StripeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sums();
    void paging_data();
    void paging();
    void failures_data();
    void failures();
};

void StripeTest::sums()
{
    Rig rig;
    rig.fetch();
    QCOMPARE(rig.http.sent.size(), 1);
    const HttpClient::Request& request = rig.http.sent.first();
    QCOMPARE(request.url.path(), "/v1/balance_transactions");
    // The first request carries no cursor, just the start of the day and the page size.
    QCOMPARE(queryOf(request),
             (QList<QPair<QString, QString>>{{"created[gte]", QString::number(since.toSecsSinceEpoch())},
                                             {"limit", "100"}}));
    QVERIFY(request.keyed);
    QVERIFY(request.headers.contains(HttpClient::Header("Authorization", "Bearer sk_test_123")));
    QVERIFY(request.headers.contains(HttpClient::Header("Accept", "application/json")));
    // The rows differ in what counts: "USD" is folded into "usd", but the type "Charge" with a
    // capital is not taken for a charge, and a payout is left out too.
    const QJsonArray data{
        item("txn_1", 2000, "USD", "charge", local(14, 5)),
        item("txn_2", -500, "usd", "refund", local(16, 30)),
        item("txn_3", 300, "usd", "payment_refund", local(16, 40)),
        item("txn_4", 1000, "eur", "payment", local(9, 0)),
        item("txn_5", 700, "usd", "Charge", local(9, 0)),
        item("txn_6", 900, "usd", "payout", local(9, 0)),
        item("txn_7", 100, "eur", "charge", local(23, 59, 59)),
    };
    rig.http.answer(200, page(data, false));
    QTRY_VERIFY(rig.outcome.has_value());
    QVERIFY(rig.outcome->ok());
    const Result& result = *rig.outcome->value;
    // Amounts are added with the sign they come with: 2000 - 500 + 300 = 1800 for usd, 1000 + 100
    // = 1100 for eur.
    QCOMPARE(result.totals, (QHash<QString, qint64>{{"usd", 1800}, {"eur", 1100}}));
    QList<qint64> usd(24, 0);
    usd[14] = 2000;
    // Both refunds fall in the hour from 16:00, -500 + 300 = -200. Hours are those of the user's
    // zone: 14:05 there is 13:05 UTC but goes into slot 14.
    usd[16] = -200;
    QList<qint64> eur(24, 0);
    eur[9] = 1000;
    eur[23] = 100;
    QCOMPARE(result.hourly, (QHash<QString, QList<qint64>>{{"usd", usd}, {"eur", eur}}));
    // Refunds change the totals but are no sales, which leaves txn_1, txn_4 and txn_7.
    QCOMPARE(result.sales, 3);
    // The sales keep the order of the answer and aren't sorted by time: 09:00 stands between 14:05
    // and 23:59:59.
    QCOMPARE(result.recent,
             (QList<Sale>{{local(14, 5), 2000, "usd", std::nullopt, std::nullopt},
                          {local(9, 0), 1000, "eur", std::nullopt, std::nullopt},
                          {local(23, 59, 59), 100, "eur", std::nullopt, std::nullopt}}));
}

void StripeTest::paging_data()
{
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("sales");
    QTest::newRow("nothing today") << QList<QByteArray>{page({}, false)} << 1 << qint64(0);
    // An empty page has no last id to continue from, so the client stops there despite has_more.
    QTest::newRow("more promised, none given") << QList<QByteArray>{page({}, true)} << 1 << qint64(0);
    QTest::newRow("two pages") << QList<QByteArray>{charges(100, true, "a"), charges(3, false, "b")}
                               << 2 << qint64(103);
    QList<QByteArray> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(charges(100, true, QStringLiteral("p%1_").arg(i)));
    // The tenth page still promises more, but reading ends there with a successful result of 10 x
    // 100 sales. The eleventh page is never asked for.
    QTest::newRow("eleven pages: ten read") << eleven << 10 << qint64(1000);
}

void StripeTest::paging()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(int, requests);
    QFETCH(qint64, sales);
    Rig rig;
    rig.fetch();
    for (int i = 0; i < requests; ++i) {
        // The fake's requests list holds what still awaits an answer, so it is back to one entry
        // per round, while sent keeps the whole history.
        QTRY_COMPARE(rig.http.requests.size(), 1);
        const QList<QPair<QString, QString>> query = queryOf(rig.http.requests.first().request);
        if (i == 0) {
            QCOMPARE(query.size(), 2);
        } else {
            // The cursor is the id of the last transaction of the page before.
            const QJsonArray before =
                QJsonDocument::fromJson(pages[i - 1]).object().value("data").toArray();
            // The cursor comes third, after the two items of the first request. In the row with
            // two pages it is "a100".
            QCOMPARE(query.value(2), (QPair<QString, QString>("starting_after",
                                                              before.last()["id"].toString())));
        }
        rig.http.answer(200, pages[i]);
    }
    QTRY_VERIFY(rig.outcome.has_value());
    // Checked once the outcome is in, so a request beyond the expected number would show here.
    QCOMPARE(rig.http.sent.size(), requests);
    QVERIFY(rig.outcome->ok());
    QCOMPARE(rig.outcome->value->sales, sales);
}

void StripeTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using Kind = FeedOutcome<Result>::Kind;
    // A well-formed last page, so that in the rows with an error status the status alone causes
    // the failure.
    const QByteArray good = charges(1, false, "b");
    QTest::newRow("401 on the second page") << 401 << good << int(Kind::feedError)
                                            << "Stripe didn't accept the key";
    QTest::newRow("403") << 403 << good << int(Kind::feedError) << "Stripe didn't accept the key";
    QTest::newRow("500") << 500 << good << int(Kind::feedError) << "Stripe answered 500";
    // A number sent as text is refused, not converted.
    QTest::newRow("created as text")
        << 200 << QByteArray(R"({"data":[{"id":"x","amount":1,"currency":"usd","type":"charge","created":"1"}],"has_more":false})")
        << int(Kind::feedError) << "Stripe sent something unexpected";
    // Amounts must be whole numbers; 1.5 fails the fetch and isn't rounded.
    QTest::newRow("amount with a fraction")
        << 200 << QByteArray(R"({"data":[{"id":"x","amount":1.5,"currency":"usd","type":"charge","created":1}],"has_more":false})")
        << int(Kind::feedError) << "Stripe sent something unexpected";
    QTest::newRow("no has_more") << 200 << QByteArray(R"({"data":[]})") << int(Kind::feedError)
                                 << "Stripe sent something unexpected";
    // Status 0 is this table's mark for a request that gets no answer; failures() turns it into
    // fail(). Such a failure has its own kind and an empty message.
    QTest::newRow("no connection") << 0 << QByteArray() << int(Kind::transport) << QString();
}

void StripeTest::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, secondPage);
    QFETCH(int, kind);
    QFETCH(QString, message);
    Rig rig;
    rig.fetch();
    // The first page is good and promises more, so each row's failure strikes the second request,
    // when 100 sales have already been read.
    rig.http.answer(200, charges(100, true, "a"));
    QTRY_COMPARE(rig.http.requests.size(), 1);
    if (status == 0)
        rig.http.fail();
    else
        rig.http.answer(status, secondPage);
    QTRY_VERIFY(rig.outcome.has_value());
    QCOMPARE(int(rig.outcome->kind), kind);
    QCOMPARE(rig.outcome->error.message, message);
    // The sales of the first page are dropped: a fetch that fails midway gives no partial sum.
    QVERIFY(!rig.outcome->value);
}

QTEST_GUILESS_MAIN(StripeTest)
#include "StripeTest.moc"

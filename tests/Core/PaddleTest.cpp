// The Paddle client of the revenue feed: which environment a key reaches, how completed
// transactions sum into the day's takings, how it follows pages, and how it fails.

#include "Pelorin/Core/Widgets/Paddle.h"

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
// Midnight at UTC+1 is 2026-03-08T23:00:00Z, the lower bound the request has to carry.
const QDateTime since(QDate(2026, 3, 9), QTime(0, 0), zone);
const QString live = QStringLiteral("http://127.0.0.1:8125");
// The two origins differ only in their port, so a check that compared hosts alone would mix them
// up.
const QString sandbox = QStringLiteral("http://127.0.0.1:8126");

// The total is a QJsonValue, not a string, so that a test can also send a JSON number, which the
// client must reject. Each transaction has the same id, so the expected counts also rely on sales
// not being merged by id.
QJsonObject transaction(const QJsonValue& grandTotal, const QString& currency,
                        const QString& createdAt = QStringLiteral("2026-03-09T09:30:00.123Z"))
{
    return {{"id", "txn_1"},
            {"currency_code", currency},
            {"created_at", createdAt},
            {"details", QJsonObject{{"totals", QJsonObject{{"grand_total", grandTotal}}}}}};
}

// has_more and next are set separately, so tests can build pages where the two contradict each
// other.
QByteArray page(const QJsonArray& data, bool hasMore, const QJsonValue& next = QJsonValue::Null)
{
    const QJsonObject pagination{{"per_page", 200}, {"next", next}, {"has_more", hasMore}};
    return QJsonDocument(QJsonObject{{"data", data}, {"meta", QJsonObject{{"pagination", pagination}}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray onePage(const QJsonObject& item)
{
    return page(QJsonArray{item}, false);
}

struct Rig {
    Rig()
        : paddle(http, *WebOrigin::of(QUrl(live)), *WebOrigin::of(QUrl(sandbox)))
    {
    }

    // The callback stores into this Rig, so the Rig must stay in place until the answer has come.
    // An empty outcome means that no result has been delivered yet.
    void fetch(const QString& key = QStringLiteral("pdl_live_apikey_1"))
    {
        paddle.fetch(key, since, zone, &context,
                     [this](const FeedOutcome<Result>& result) { outcome = result; });
    }

    // Declared before paddle, whose constructor is given it.
    FakeHttpClient http;
    Paddle paddle;
    QObject context;
    std::optional<FeedOutcome<Result>> outcome;
};

} // namespace

class PaddleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void environments_data();
    void environments();
    void sums();
    void paging_data();
    void paging();
    void failures_data();
    void failures();
};

void PaddleTest::environments_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("origin");
    QTest::newRow("sandbox key") << "pdl_sdbx_apikey_01abc" << sandbox;
    // The sandbox marker is matched by case: "pdl_SDBX_" isn't recognised, and the key goes to the
    // live origin.
    QTest::newRow("marker in capitals") << "pdl_SDBX_apikey_01abc" << live;
    QTest::newRow("live key") << "pdl_live_apikey_01abc" << live;
}

void PaddleTest::environments()
{
    QFETCH(QString, key);
    QFETCH(QString, origin);
    Rig rig;
    rig.fetch(key);
    // Checked without running the event loop, so the first request has to go out within fetch()
    // itself.
    QCOMPARE(rig.http.sent.size(), 1);
    const HttpClient::Request& request = rig.http.sent.first();
    // Removing path and query leaves scheme, host and port, which is what tells the two
    // environments apart.
    QCOMPARE(request.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery), QUrl(origin));
    QCOMPARE(request.url.path(), "/transactions");
    QCOMPARE(QUrlQuery(request.url).queryItems(QUrl::FullyDecoded),
             (QList<QPair<QString, QString>>{{"status", "completed"},
                                             {"created_at[GTE]", "2026-03-08T23:00:00Z"},
                                             {"per_page", "200"}}));
    QVERIFY(request.keyed);
    QVERIFY(request.headers.contains(HttpClient::Header("Authorization", "Bearer " + key.toUtf8())));
    QVERIFY(request.headers.contains(HttpClient::Header("Accept", "application/json")));
}

void PaddleTest::sums()
{
    Rig rig;
    rig.fetch();
    // Amounts are whole numbers in strings. "10.50" and the twenty-digit number, too large for
    // qint64, add 0 but still count as sales. Currency codes are lowercased, so "EUR" and "eur"
    // share one total of 1050, while usd comes to 20 - 30 + 0 = -10.
    const QJsonArray data{
        transaction("1050", "EUR", "2026-03-09T09:30:00.123Z"),
        transaction("10.50", "eur", "2026-03-09T10:00:00Z"),
        transaction("+20", "usd", "2026-03-09T22:59:59Z"),
        transaction("-30", "usd", "2026-03-09T23:00:00Z"),
        transaction("99999999999999999999", "usd", "2026-03-09T12:00:00Z"),
    };
    rig.http.answer(200, page(data, false));
    QTRY_VERIFY(rig.outcome.has_value());
    QVERIFY(rig.outcome->ok());
    const Result& result = *rig.outcome->value;
    QCOMPARE(result.totals, (QHash<QString, qint64>{{"eur", 1050}, {"usd", -10}}));
    QList<qint64> eur(24, 0);
    // Hours are the user's, not UTC: 09:30 UTC is 10:30 one hour ahead, so the sale lands in slot
    // 10. In the same way 22:59:59 UTC falls in slot 23.
    eur[10] = 1050;
    QList<qint64> usd(24, 0);
    // 23:00 UTC is the user's midnight of the next day: kept in hour 0 as Paddle's filter trusts.
    usd[23] = 20;
    usd[0] = -30;
    QCOMPARE(result.hourly, (QHash<QString, QList<qint64>>{{"eur", eur}, {"usd", usd}}));
    QCOMPARE(result.sales, 5);
    const auto utc = [](int h, int m, int s, int ms = 0) {
        return QDateTime(QDate(2026, 3, 9), QTime(h, m, s, ms), Qt::UTC);
    };
    // Recent sales keep the order of the answer rather than being sorted by time, so 12:00 stays
    // after 23:00. Unreadable amounts appear as 0, and milliseconds are kept.
    QCOMPARE(result.recent,
             (QList<Sale>{{utc(9, 30, 0, 123), 1050, "eur", std::nullopt, std::nullopt},
                          {utc(10, 0, 0), 0, "eur", std::nullopt, std::nullopt},
                          {utc(22, 59, 59), 20, "usd", std::nullopt, std::nullopt},
                          {utc(23, 0, 0), -30, "usd", std::nullopt, std::nullopt},
                          {utc(12, 0, 0), 0, "usd", std::nullopt, std::nullopt}}));
}

void PaddleTest::paging_data()
{
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("sales");
    const QJsonObject sale = transaction("100", "usd");
    const QString second = live + "/transactions?after=txn_1&per_page=200";
    // Another page is fetched only when has_more is true and next is given; either one alone ends
    // the reading, and the takings so far count as a full result.
    QTest::newRow("more, but no next") << QList<QByteArray>{page({sale}, true)} << 1 << qint64(1);
    QTest::newRow("next, but no more") << QList<QByteArray>{page({sale}, false, second)} << 1
                                       << qint64(1);
    QTest::newRow("two pages") << QList<QByteArray>{page({sale}, true, second), page({sale, sale}, false)}
                               << 2 << qint64(3);
    // Each page points to a next one, so only the limit of ten requests ends the reading. Reaching
    // it isn't a failure: the ten sales read are still delivered.
    QList<QByteArray> eleven(11, page({sale}, true, second));
    QTest::newRow("eleven pages: ten read") << eleven << 10 << qint64(10);
}

void PaddleTest::paging()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(int, requests);
    QFETCH(qint64, sales);
    Rig rig;
    rig.fetch();
    for (int i = 0; i < requests; ++i) {
        // Answered requests leave this list while sent keeps them all, so a size of 1 means that
        // the next page has been asked for and is waiting.
        QTRY_COMPARE(rig.http.requests.size(), 1);
        if (i > 0) {
            // The next page is asked for exactly as Paddle gave it.
            const QString next = QJsonDocument::fromJson(pages[i - 1])["meta"]["pagination"]["next"].toString();
            QCOMPARE(rig.http.requests.first().request.url, QUrl(next));
        }
        rig.http.answer(200, pages[i]);
    }
    QTRY_VERIFY(rig.outcome.has_value());
    // Shows that no further request went out after the last page that should be read.
    QCOMPARE(rig.http.sent.size(), requests);
    QVERIFY(rig.outcome->ok());
    QCOMPARE(rig.outcome->value->sales, sales);
}

void PaddleTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<QString>("message");
    const QByteArray good = onePage(transaction("100", "usd"));
    // The body is valid here, so the status alone has to cause the failure.
    QTest::newRow("500 on the second page") << 500 << good << "Paddle answered 500";
    QTest::newRow("401") << 401 << good << "Paddle didn't accept the key";
    // A number fails the whole feed, unlike the string "10.50" in sums(), which merely counts as
    // 0.
    QTest::newRow("grand total as a number")
        << 200 << onePage(transaction(1050, "usd")) << "Paddle sent something unexpected";
    QTest::newRow("bad date") << 200 << onePage(transaction("1", "usd", "2026-03-09 09:30"))
                              << "Paddle sent something unexpected";
    QTest::newRow("next not an address")
        << 200 << page({}, true, "not an address") << "Paddle sent something unexpected";
    QTest::newRow("next on another host")
        << 200 << page({}, true, "https://elsewhere.example/transactions?after=1")
        << "Paddle sent something unexpected";
    // The sandbox is an origin the client knows, yet a live key's paging may not move there: next
    // has to stay on the origin the first request went to.
    QTest::newRow("next on the sandbox") << 200 << page({}, true, sandbox + "/transactions?after=1")
                                         << "Paddle sent something unexpected";
}

void PaddleTest::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, secondPage);
    QFETCH(QString, message);
    Rig rig;
    rig.fetch();
    // The first page succeeds with a sale of 100, so there are partial takings that the later
    // failure must discard.
    rig.http.answer(200, page({transaction("100", "usd")}, true, live + "/transactions?after=a"));
    // The second request has to be waiting before it can be answered.
    QTRY_COMPARE(rig.http.requests.size(), 1);
    rig.http.answer(status, secondPage);
    QTRY_VERIFY(rig.outcome.has_value());
    QCOMPARE(int(rig.outcome->kind), int(FeedOutcome<Result>::Kind::feedError));
    QCOMPARE(rig.outcome->error.message, message);
    // Nothing follows a failure: no request to another host, no partial takings.
    QCOMPARE(rig.http.sent.size(), 2);
    QVERIFY(!rig.outcome->value);
}

// No GUI is needed, but QTest's main still creates a QCoreApplication, whose event loop the QTRY
// checks run while they wait.
QTEST_GUILESS_MAIN(PaddleTest)
#include "PaddleTest.moc"

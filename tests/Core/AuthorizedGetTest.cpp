// The payment services' keyed GET: its headers, its status texts, its decoding failures and
// the timestamp rule.

#include "Pelorin/Core/Widgets/AuthorizedGet.h"

#include "Support/FakeHttpClient.h"

#include <QTest>

using Service = WidgetAccounts::Service;

namespace {

struct Page {
    QDateTime created;
    std::optional<qint64> amount;
};

std::optional<Page> readPage(JsonDecoder& json)
{
    const QJsonObject root = json.rootObject();
    Page page;
    page.created = AuthorizedGet::timestamp(json, root, QLatin1StringView("created"));
    page.amount = json.optionalInteger(root, QLatin1StringView("amount"));
    return page;
}

} // namespace

class AuthorizedGetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void timestamps_data();
    void timestamps();
};

void AuthorizedGetTest::outcomes_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using Kind = FeedOutcome<Page>::Kind;
    using Failure = HttpClient::Response::Failure;
    const int none = int(Failure::none);
    const QByteArray good = R"({"created":"2026-03-02T09:00:00Z","amount":1200})";
    QTest::newRow("200") << int(Service::stripe) << 200 << none << good << int(Kind::value)
                         << QString();
    QTest::newRow("401 Stripe") << int(Service::stripe) << 401 << none << good
                                << int(Kind::feedError) << "Stripe didn't accept the key";
    QTest::newRow("403 Dodo") << int(Service::dodo) << 403 << none << good << int(Kind::feedError)
                              << "Dodo Payments didn't accept the key";
    QTest::newRow("204") << int(Service::paddle) << 204 << none << good << int(Kind::feedError)
                         << "Paddle answered 204";
    QTest::newRow("429") << int(Service::lemonSqueezy) << 429 << none << good
                         << int(Kind::feedError) << "Lemon Squeezy answered 429";
    QTest::newRow("not JSON") << int(Service::paddle) << 200 << none << QByteArray("<html>")
                              << int(Kind::feedError) << "Paddle sent something unexpected";
    QTest::newRow("number timestamp") << int(Service::stripe) << 200 << none
                                      << QByteArray(R"({"created":1700000000})")
                                      << int(Kind::feedError) << "Stripe sent something unexpected";
    QTest::newRow("too large") << int(Service::stripe) << 200 << int(Failure::tooLarge)
                               << QByteArray() << int(Kind::feedError)
                               << "Stripe sent something unexpected";
    QTest::newRow("time-out") << int(Service::stripe) << 0 << int(Failure::timedOut) << QByteArray()
                              << int(Kind::transport) << QString();
}

void AuthorizedGetTest::outcomes()
{
    QFETCH(int, service);
    QFETCH(int, status);
    QFETCH(int, failure);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    FakeHttpClient http;
    const AuthorizedGet client(http);
    QObject context;
    std::optional<FeedOutcome<Page>> outcome;
    const QUrl url(QStringLiteral("https://api.stripe.com/v1/balance_transactions?limit=100"));
    client.get<Page>(url, QStringLiteral("sk_test"), Service(service), "application/json",
                     &context, readPage, [&](const FeedOutcome<Page>& result) { outcome = result; });
    QCOMPARE(http.requests.size(), 1);
    const HttpClient::Request& request = http.requests.first().request;
    QCOMPARE(request.url, url);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.headers, QList<HttpClient::Header>({{"Authorization", "Bearer sk_test"},
                                                          {"Accept", "application/json"}}));
    QVERIFY(request.keyed);
    HttpClient::Response response;
    response.status = status;
    response.failure = HttpClient::Response::Failure(failure);
    response.body = body;
    http.answerWith(response);
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(int(outcome->kind), kind);
    QCOMPARE(outcome->error.message, message);
    if (outcome->ok())
        QCOMPARE(outcome->value->amount, std::optional<qint64>(1200));
}

void AuthorizedGetTest::timestamps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const auto utc = [](int h, int m, int s, int ms) {
        return QDateTime(QDate(2026, 3, 2), QTime(h, m, s, ms), Qt::UTC);
    };
    QTest::newRow("fraction") << "2026-03-02T09:15:30.250Z" << utc(9, 15, 30, 250);
    QTest::newRow("no fraction") << "2026-03-02T09:15:30Z" << utc(9, 15, 30, 0);
    QTest::newRow("six digits") << "2026-03-02T09:15:30.123456Z" << utc(9, 15, 30, 123);
    QTest::newRow("offset") << "2026-03-02T10:15:30+0100" << utc(9, 15, 30, 0);
    QTest::newRow("offset with colon") << "2026-03-02T04:15:30-05:00" << utc(9, 15, 30, 0);
    QTest::newRow("no zone") << "2026-03-02T09:15:30" << QDateTime();
    QTest::newRow("blank for T") << "2026-03-02 09:15:30Z" << QDateTime();
    QTest::newRow("date only") << "2026-03-02" << QDateTime();
    QTest::newRow("not a day") << "2026-02-30T09:15:30Z" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void AuthorizedGetTest::timestamps()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(AuthorizedGet::timestamp(text).value_or(QDateTime()), expected);
}

QTEST_GUILESS_MAIN(AuthorizedGetTest)
#include "AuthorizedGetTest.moc"

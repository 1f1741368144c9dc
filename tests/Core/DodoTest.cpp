// The Dodo Payments client of the revenue feed: which API answers, how payments, their
// settlements and refunds sum into the day's takings, how it pages, and how it fails.

#include "Pelorin/Core/Widgets/Dodo.h"

#include "Support/FakeHttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using Result = RevenueFeed::Result;
using Sale = RevenueFeed::Sale;
using Settlement = Dodo::Settlement;

Q_DECLARE_METATYPE(std::optional<Dodo::Settlement>)

namespace {

// The user lives one hour ahead of UTC; the day asked for is 2026-03-09 there.
const QTimeZone zone(3600);
const QDateTime since(QDate(2026, 3, 9), QTime(0, 0), zone);
const QString live = QStringLiteral("http://127.0.0.1:8128");
const QString test = QStringLiteral("http://127.0.0.1:8129");

QString at(int h)
{
    return QDateTime(QDate(2026, 3, 9), QTime(h, 0), zone).toUTC().toString(Qt::ISODate);
}

QJsonObject payment(const QString& id, qint64 total, const QString& currency, int hour,
                    const QJsonValue& customer = QJsonValue::Null)
{
    return {{"payment_id", id}, {"total_amount", total}, {"currency", currency},
            {"created_at", at(hour)}, {"customer", customer}, {"status", "succeeded"}};
}

QJsonObject refund(const QJsonValue& paymentId, const QJsonValue& amount, const QJsonValue& currency,
                   int hour)
{
    return {{"refund_id", "r"}, {"payment_id", paymentId}, {"amount", amount},
            {"currency", currency}, {"created_at", at(hour)}};
}

QByteArray items(const QJsonArray& list)
{
    return QJsonDocument(QJsonObject{{"items", list}}).toJson(QJsonDocument::Compact);
}

QByteArray detail(qint64 total, const QString& currency, const QJsonValue& settled,
                  const QJsonValue& settledCurrency)
{
    return QJsonDocument(QJsonObject{{"total_amount", total}, {"currency", currency},
                                     {"settlement_amount", settled},
                                     {"settlement_currency", settledCurrency}})
        .toJson(QJsonDocument::Compact);
}

struct Answer {
    int status = 200;
    QByteArray body;
};

// A scripted pair of APIs: answers by origin and path ("live/payments", "test/refunds",
// "live/payments/pay_1"); what isn't scripted answers 404.
struct Rig {
    Rig() : dodo(http, *WebOrigin::of(QUrl(live)), *WebOrigin::of(QUrl(test))) {}

    FeedOutcome<Result> fetch(const QString& key = QStringLiteral("dodo_key"))
    {
        std::optional<FeedOutcome<Result>> outcome;
        asked.clear();
        dodo.fetch(key, since, zone, &context,
                   [&outcome](const FeedOutcome<Result>& result) { outcome = result; });
        while (!outcome) {
            if (http.requests.isEmpty()) {
                QTest::qWait(1);
                continue;
            }
            const QUrl url = http.requests.first().request.url;
            const QString name =
                (url.port() == QUrl(live).port() ? "live" : "test") + url.path(QUrl::FullyEncoded);
            asked.append(name + (url.hasQuery() ? u'?' + QUrlQuery(url).queryItemValue("page_number") : QString()));
            const Answer answer = answers.value(name, {404, {}});
            http.answer(answer.status, answer.body);
        }
        return *outcome;
    }

    FakeHttpClient http;
    Dodo dodo;
    QObject context;
    QHash<QString, Answer> answers;
    // What each fetch asked for: "live/payments?0", "live/payments/pay_1" …
    QStringList asked;
};

} // namespace

class DodoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hosts_data();
    void hosts();
    void listRequests();
    void settlements();
    void detailOfReservedId();
    void refundValue_data();
    void refundValue();
    void failures_data();
    void failures();
};

void DodoTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void DodoTest::hosts_data()
{
    QTest::addColumn<int>("liveStatus");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("message");
    const QStringList both{"live/payments?0", "test/payments?0", "test/refunds?0"};
    QTest::newRow("401: the test API answers") << 401 << both << QString();
    QTest::newRow("403: the same") << 403 << both << QString();
    QTest::newRow("500: no second try") << 500 << QStringList{"live/payments?0"}
                                        << "Dodo Payments answered 500";
}

void DodoTest::hosts()
{
    QFETCH(int, liveStatus);
    QFETCH(QStringList, asked);
    QFETCH(QString, message);
    Rig rig;
    rig.answers["live/payments"] = {liveStatus, {}};
    rig.answers["test/payments"] = {200, items({payment("pay_1", 1000, "usd", 10)})};
    rig.answers["test/refunds"] = {200, items({})};
    // A detail of JSON null: no settlement, so the payment stays as it is and is asked again.
    rig.answers["test/payments/pay_1"] = {200, "null"};
    for (int cycle = 0; cycle < 2; ++cycle) {
        const FeedOutcome<Result> outcome = rig.fetch();
        QStringList expected = asked;
        if (message.isEmpty())
            expected.insert(2, "test/payments/pay_1");
        // Every cycle asks the live API first again.
        QCOMPARE(rig.asked, expected);
        QCOMPARE(outcome.error.message, message);
        if (message.isEmpty())
            QCOMPARE(outcome.value->totals, (QHash<QString, qint64>{{"usd", 1000}}));
    }
    // Both answers refuse the key: the test API's refusal is what is reported.
    rig.answers["test/payments"] = {401, {}};
    QCOMPARE(rig.fetch().error.message,
             liveStatus == 500 ? "Dodo Payments answered 500" : "Dodo Payments didn't accept the key");
}

void DodoTest::listRequests()
{
    Rig rig;
    QJsonArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(payment(QStringLiteral("pay_%1").arg(i), 1, "usd", 9));
    rig.answers["live/payments"] = {200, items(hundred)};
    rig.answers["live/refunds"] = {200, items({})};
    const FeedOutcome<Result> outcome = rig.fetch();
    QVERIFY(outcome.ok());
    // Full pages go on to the next number, ten pages at most; then one detail per payment.
    QCOMPARE(rig.asked.mid(0, 10), QStringList({"live/payments?0", "live/payments?1", "live/payments?2",
                                                "live/payments?3", "live/payments?4", "live/payments?5",
                                                "live/payments?6", "live/payments?7", "live/payments?8",
                                                "live/payments?9"}));
    QCOMPARE(rig.asked.size(), 10 + 1000 + 1);
    QCOMPARE(rig.asked.last(), "live/refunds?0");
    QCOMPARE(outcome.value->sales, 1000);
    const HttpClient::Request& first = rig.http.sent.first();
    QCOMPARE(QUrlQuery(first.url).queryItems(QUrl::FullyDecoded),
             (QList<QPair<QString, QString>>{{"created_at_gte", "2026-03-08T23:00:00Z"},
                                             {"status", "succeeded"},
                                             {"page_size", "100"},
                                             {"page_number", "0"}}));
    QVERIFY(first.headers.contains(HttpClient::Header("Accept", "application/json")));
    QVERIFY(first.headers.contains(HttpClient::Header("Authorization", "Bearer dodo_key")));

    // Nothing today: two requests, nothing summed.
    Rig empty;
    empty.answers["live/payments"] = {200, items({})};
    empty.answers["live/refunds"] = {200, items({})};
    const FeedOutcome<Result> none = empty.fetch();
    QCOMPARE(empty.asked, QStringList({"live/payments?0", "live/refunds?0"}));
    QCOMPARE(none.value, std::optional(Result()));
}

void DodoTest::settlements()
{
    Rig rig;
    rig.answers["live/payments"] = {
        200, items({payment("pay_eur", 1000, "EUR", 10, QJsonObject{{"name", "Ada"}}),
                    payment("pay_fee", 1000, "USD", 11, QJsonObject{{"name", ""}}),
                    payment("pay_new", 700, "eur", 12), payment("pay_404", 500, "gbp", 13)})};
    rig.answers["live/refunds"] = {
        200, items({refund("pay_eur", 500, "EUR", 14), refund("pay_eur", 300, "USD", 15),
                    refund("pay_fee", 1000, "usd", 16), refund(QJsonValue::Null, 200, "EUR", 17),
                    refund("pay_eur", QJsonValue::Null, "EUR", 18)})};
    rig.answers["live/payments/pay_eur"] = {200, detail(1000, "EUR", 1080, "USD")};
    rig.answers["live/payments/pay_fee"] = {200, detail(1000, "USD", 950, "USD")};
    rig.answers["live/payments/pay_new"] = {200, detail(700, "EUR", QJsonValue::Null, QJsonValue::Null)};
    const FeedOutcome<Result> outcome = rig.fetch();
    QVERIFY(outcome.ok());
    const Result& result = *outcome.value;
    // usd: 1080 + 950 - 540 - 300 - 950; eur: 700 - 200; gbp 500.
    QCOMPARE(result.totals, (QHash<QString, qint64>{{"usd", 240}, {"eur", 500}, {"gbp", 500}}));
    QCOMPARE(result.sales, 4);
    const auto local = [](int h) { return QDateTime(QDate(2026, 3, 9), QTime(h, 0), zone); };
    QCOMPARE(result.recent,
             (QList<Sale>{{local(10), 1080, "usd", QStringLiteral("€10.00"), QStringLiteral("Ada")},
                          {local(11), 950, "usd", std::nullopt, std::nullopt},
                          {local(12), 700, "eur", std::nullopt, std::nullopt},
                          {local(13), 500, "gbp", std::nullopt, std::nullopt}}));
    QList<qint64> usd(24, 0);
    usd[10] = 1080;
    usd[11] = 950;
    usd[14] = -540;
    usd[15] = -300;
    usd[16] = -950;
    QCOMPARE(result.hourly.value("usd"), usd);
    QCOMPARE(rig.dodo.settlements(),
             (QHash<QString, Settlement>{{"pay_eur", {1000, "EUR", 1080, "USD"}},
                                         {"pay_fee", {1000, "USD", 950, "USD"}}}));
    // The next cycle asks again only for the payments not yet settled.
    rig.fetch();
    QCOMPARE(rig.asked, QStringList({"live/payments?0", "live/payments/pay_new",
                                     "live/payments/pay_404", "live/refunds?0"}));
}

// An id holding reserved characters is one path segment, encoded once.
void DodoTest::detailOfReservedId()
{
    Rig rig;
    rig.answers["live/payments"] = {200, items({payment("pay/7 x?", 1000, "EUR", 10)})};
    rig.answers["live/refunds"] = {200, items({})};
    rig.answers["live/payments/pay%2F7%20x%3F"] = {200, detail(1000, "EUR", 1080, "USD")};
    const FeedOutcome<Result> outcome = rig.fetch();
    QVERIFY(outcome.ok());
    QCOMPARE(rig.asked.at(1), "live/payments/pay%2F7%20x%3F");
    QCOMPARE(outcome.value->totals, (QHash<QString, qint64>{{"usd", 1080}}));
}

void DodoTest::refundValue_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<std::optional<Settlement>>("settlement");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("key");
    const Settlement eurToUsd{1000, "EUR", 1080, "USD"};
    QTest::newRow("no settlement") << qint64(500) << "EUR" << std::optional<Settlement>()
                                   << qint64(-500) << "eur";
    QTest::newRow("nothing paid") << qint64(500) << "EUR"
                                  << std::optional<Settlement>({0, "EUR", 1080, "USD"}) << qint64(-500)
                                  << "eur";
    QTest::newRow("in the paid currency") << qint64(500) << "eur" << std::optional(eurToUsd)
                                          << qint64(-540) << "usd";
    QTest::newRow("in the settled currency") << qint64(300) << "USD" << std::optional(eurToUsd)
                                             << qint64(-300) << "usd";
    QTest::newRow("fees kept back") << qint64(1000) << "USD"
                                    << std::optional<Settlement>({1000, "USD", 950, "USD"})
                                    << qint64(-950) << "usd";
    QTest::newRow("no paid currency") << qint64(1000) << "USD"
                                      << std::optional<Settlement>({1000, std::nullopt, 950, "USD"})
                                      << qint64(-1000) << "usd";
    QTest::newRow("truncated toward zero") << qint64(500) << "EUR"
                                           << std::optional<Settlement>({1000, "EUR", 333, "USD"})
                                           << qint64(-166) << "usd";
    QTest::newRow("a third currency") << qint64(500) << "GBP" << std::optional(eurToUsd)
                                      << qint64(-540) << "usd";
}

void DodoTest::refundValue()
{
    QFETCH(qint64, amount);
    QFETCH(QString, currency);
    QFETCH(std::optional<Settlement>, settlement);
    QFETCH(qint64, value);
    QFETCH(QString, key);
    QCOMPARE(Dodo::refundValue(amount, currency, settlement), (QPair<qint64, QString>(value, key)));
}

void DodoTest::failures_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("refunds answer 500") << "live/refunds" << 500 << QByteArray()
                                        << "Dodo Payments answered 500";
    QTest::newRow("refund with a bad date")
        << "live/refunds" << 200
        << items({QJsonObject{{"amount", 1}, {"currency", "usd"}, {"created_at", "yesterday"}}})
        << "Dodo Payments sent something unexpected";
    QTest::newRow("payment without an id")
        << "live/payments" << 200
        << items({QJsonObject{{"total_amount", 1}, {"currency", "usd"}, {"created_at", at(9)}}})
        << "Dodo Payments sent something unexpected";
}

void DodoTest::failures()
{
    QFETCH(QString, list);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    Rig rig;
    rig.answers["live/payments"] = {200, items({payment("pay_1", 1000, "usd", 10)})};
    rig.answers["live/refunds"] = {200, items({})};
    rig.answers[list] = {status, body};
    const FeedOutcome<Result> outcome = rig.fetch();
    QCOMPARE(int(outcome.kind), int(FeedOutcome<Result>::Kind::feedError));
    QCOMPARE(outcome.error.message, message);
    QVERIFY(!outcome.value);
    // Not a refused key: the test API is never asked.
    QVERIFY(!rig.asked.join(' ').contains("test/"));
}

QTEST_GUILESS_MAIN(DodoTest)
#include "DodoTest.moc"

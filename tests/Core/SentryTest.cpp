// The Sentry client: its two requests (organizations, then the issues at the regional address),
// the issues address, the total from "X-Hits" and how issues read.

#include "Pelorin/Core/Widgets/Sentry.h"

#include "Support/FakeHttpClient.h"

#include <QTest>

using Snapshot = Sentry::Snapshot;

namespace {

// One issue with all the fields filled. The count is a text in the JSON while the users are a
// number, and the parser keeps to that difference.
const QByteArray item = R"({"id":"1","shortId":"APP-7","title":"TypeError","count":"1234",)"
                        R"("userCount":3,"level":"fatal","culprit":"checkout.views",)"
                        R"("permalink":"https://acme.sentry.io/issues/1/"})";

} // namespace

// The parts are tested first by themselves (reading issues, the total, the address), then together
// through fetch() over a fake HTTP client that holds requests until the test answers them.
class SentryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void issues_data();
    void issues();
    void total_data();
    void total();
    void issuesAddress_data();
    void issuesAddress();
    void fetchAsksTheOrganizationsThenItsIssues();
    void fetchFailures_data();
    void fetchFailures();
};

// The columns after `ok` matter only where it is true. The rows show which faults cost a single
// field and which ones the whole body.
void SentryTest::issues_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("events");
    QTest::addColumn<qint64>("users");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("culprit");
    QTest::addColumn<bool>("hasUrl");

    QTest::newRow("full") << "[" + item + "]" << true << qint64(1234) << qint64(3) << "fatal"
                          << "checkout.views" << true;
    // Ends right after "count": so that each row supplies the value, further fields and the
    // closing brace. It leaves out users, level, culprit and permalink, which read as 0, "error"
    // and twice as absent.
    const QByteArray base = R"({"id":"1","shortId":"A","title":"T","count":)";
    QTest::newRow("plus seven") << "[" + base + R"("+7"}])" << true << qint64(7) << qint64(0)
                                << "error" << "<none>" << false;
    // A count that isn't a plain whole number reads as 0 and the issue stays. "7.0" and "7 " fall
    // under this, while the sign in "+7" is accepted.
    QTest::newRow("decimal point") << "[" + base + R"("7.0"}])" << true << qint64(0) << qint64(0)
                                   << "error" << "<none>" << false;
    QTest::newRow("blank") << "[" + base + R"("7 "}])" << true << qint64(0) << qint64(0) << "error"
                           << "<none>" << false;
    // An empty culprit counts as absent, the same as one left out.
    QTest::newRow("empty culprit") << "[" + base + R"("1","culprit":""}])" << true << qint64(1)
                                   << qint64(0) << "error" << "<none>" << false;
    // An address that can't be used costs the issue its link and nothing else.
    QTest::newRow("bad permalink") << "[" + base + R"("1","permalink":"::"}])" << true << qint64(1)
                                   << qint64(0) << "error" << "<none>" << false;
    // Unlike a text that isn't a number, a count of the wrong JSON type makes the whole body
    // undecodable, as does a missing shortId.
    QTest::newRow("count a number") << "[" + base + R"(7}])" << false << qint64(0) << qint64(0)
                                    << QString() << QString() << false;
    QTest::newRow("no shortId") << QByteArray(R"([{"id":"1","title":"T","count":"1"}])") << false
                                << qint64(0) << qint64(0) << QString() << QString() << false;
    QTest::newRow("not a list") << QByteArray("{}") << false << qint64(0) << qint64(0) << QString()
                                << QString() << false;
}

void SentryTest::issues()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(qint64, events);
    QFETCH(qint64, users);
    QFETCH(QString, level);
    QFETCH(QString, culprit);
    QFETCH(bool, hasUrl);
    const FeedOutcome<QList<Sentry::Issue>> outcome = Sentry::parse(body);
    QCOMPARE(outcome.ok(), ok);
    // A failed outcome has no value to look into.
    if (!ok)
        return;
    // first() needs a list that isn't empty, which holds as each row marked ok has exactly one
    // issue.
    const Sentry::Issue& issue = outcome.value->first();
    QCOMPARE(issue.events, events);
    QCOMPARE(issue.users, users);
    QCOMPARE(issue.level, level);
    QCOMPARE(issue.culprit.value_or(QStringLiteral("<none>")), culprit);
    QCOMPARE(issue.url.has_value(), hasUrl);
}

// `hits` is the header's value and `listed` the number of issues in the body, which takes over
// when the header gives no number.
void SentryTest::total_data()
{
    QTest::addColumn<QByteArray>("hits");
    QTest::addColumn<qint64>("listed");
    QTest::addColumn<qint64>("total");
    QTest::newRow("42 over five") << QByteArray("42") << qint64(5) << qint64(42);
    QTest::newRow("absent") << QByteArray() << qint64(3) << qint64(3);
    // What decides is whether the header can be read, not whether it is above zero: a readable 0
    // beats five listed issues.
    QTest::newRow("zero wins") << QByteArray("0") << qint64(5) << qint64(0);
    QTest::newRow("not a number") << QByteArray("many") << qint64(2) << qint64(2);
}

void SentryTest::total()
{
    QFETCH(QByteArray, hits);
    QFETCH(qint64, listed);
    QFETCH(qint64, total);
    QCOMPARE(Sentry::total(hits, listed), total);
}

// `address` holds the encoded address where one can be built, otherwise the error text, so one
// column covers both ends.
void SentryTest::issuesAddress_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("address");
    const QString query = QStringLiteral("?query=is:unresolved&statsPeriod=24h&sort=freq&limit=5");
    const QString none = QStringLiteral("<none>");
    // Without a region the origin passed in by the test is used.
    QTest::newRow("default") << none << "acme"
                             << "https://sentry.io/api/0/organizations/acme/issues/" + query;
    QTest::newRow("region") << "https://us.sentry.io" << "acme"
                            << "https://us.sentry.io/api/0/organizations/acme/issues/" + query;
    QTest::newRow("region with slash") << "https://de.sentry.io/" << "acme"
                                       << "https://de.sentry.io//api/0/organizations/acme/issues/"
                                              + query;
    // The blank is refused rather than encoded into the path.
    QTest::newRow("slug with blank") << none << "ac me" << "Bad Sentry address";
    // The request to this address carries the bearer token, as the fetch test below shows, so a
    // region on another host or without https is turned down before anything is sent.
    QTest::newRow("region elsewhere") << "https://collector.example" << "acme"
                                      << "Bad Sentry address";
    QTest::newRow("region over http") << "http://us.sentry.io" << "acme" << "Bad Sentry address";
    QTest::newRow("empty region leaves no host") << "" << "acme"
                                                 << "/api/0/organizations/acme/issues/" + query;
}

void SentryTest::issuesAddress()
{
    QFETCH(QString, region);
    QFETCH(QString, slug);
    QFETCH(QString, address);
    Sentry::Organization organization{slug, QStringLiteral("Acme"), std::nullopt};
    if (region != QLatin1String("<none>"))
        organization.regionUrl = region;
    const FeedOutcome<QUrl> url = Sentry::issuesAddress(organization, Sentry::defaultOrigin());
    QCOMPARE(url.ok() ? url.value->toString(QUrl::FullyEncoded) : url.error.message, address);
}

// Follows one successful fetch through both requests: the first names the organization and its
// region, the second goes to that region with the same token, and only its answer produces the
// outcome.
void SentryTest::fetchAsksTheOrganizationsThenItsIssues()
{
    FakeHttpClient http;
    const Sentry client(http, Sentry::defaultOrigin());
    QObject context;
    // Stays empty until the callback has run, which tells "no answer yet" from a failed one.
    std::optional<FeedOutcome<Snapshot>> outcome;
    client.fetch(QStringLiteral("sntrys_tok"), &context,
                 [&](const FeedOutcome<Snapshot>& result) { outcome = result; });
    QCOMPARE(http.requests.size(), 1);
    QCOMPARE(http.requests[0].request.url,
             QUrl(QStringLiteral("https://sentry.io/api/0/organizations/")));
    QCOMPARE(http.requests[0].request.headers,
             QList<HttpClient::Header>({{"Authorization", "Bearer sntrys_tok"}}));
    // Two organizations: only the first is read, at its regional address.
    http.answer(200, R"([{"slug":"acme","name":"Acme Inc","links":{"regionUrl":"https://us.sentry.io"}},)"
                     R"({"slug":"other","name":"Other"}])");
    // The second request may need the event loop to come about, so this waits for it instead of
    // checking once. Answered requests leave the list, which makes the count 1 again and not 2.
    QTRY_COMPARE(http.requests.size(), 1);
    // A copy, since the answer further down takes the request off the list.
    const HttpClient::Request issues = http.requests[0].request;
    QCOMPARE(issues.url.host(), QStringLiteral("us.sentry.io"));
    QCOMPARE(issues.url.path(), QStringLiteral("/api/0/organizations/acme/issues/"));
    QCOMPARE(issues.headers, QList<HttpClient::Header>({{"Authorization", "Bearer sntrys_tok"}}));
    // The header's name is given in lower case and must be found all the same.
    http.answer(200, "[" + item + "]", {{"x-hits", "42"}});
    QTRY_VERIFY(outcome.has_value());
    QVERIFY(outcome->ok());
    QCOMPARE(outcome->value->organization, QStringLiteral("Acme Inc"));
    // One issue is listed but the header says 42: the count comes from the header, the list only
    // fills `top`.
    QCOMPARE(outcome->value->count, 42);
    QCOMPARE(outcome->value->top.size(), 1);
    QCOMPARE(outcome->value->top[0].shortID, QStringLiteral("APP-7"));
}

// `requests` is the number sent in total. Where it is 1 the fetch ends with the organizations, and
// the 0 in `issuesStatus` is never used.
void SentryTest::fetchFailures_data()
{
    QTest::addColumn<int>("organizationsStatus");
    QTest::addColumn<QByteArray>("organizations");
    QTest::addColumn<int>("issuesStatus");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    using Kind = FeedOutcome<Snapshot>::Kind;
    const QByteArray one = R"([{"slug":"acme","name":"Acme"}])";
    // An empty list is well formed, so this is an error with a text of its own and not a decoding
    // failure.
    QTest::newRow("no organization") << 200 << QByteArray("[]") << 0 << int(Kind::feedError)
                                     << "No Sentry organization" << 1;
    QTest::newRow("organizations refused") << 401 << QByteArray() << 0 << int(Kind::feedError)
                                           << "Sentry didn't accept the key" << 1;
    // The organization lacks its name, which the parser requires. Decoding failures come without a
    // text.
    QTest::newRow("organizations odd") << 200 << QByteArray(R"([{"slug":"a"}])") << 0
                                       << int(Kind::decoding) << QString() << 1;
    // The body sent with the 502 is a valid empty list, so the status alone must make this a
    // failure.
    QTest::newRow("issues 502") << 200 << one << 502 << int(Kind::feedError) << "Sentry answered 502"
                                << 2;
    // No issues is a success. With neither a header nor a listed issue, the total comes to 0.
    QTest::newRow("empty issues") << 200 << one << 200 << int(Kind::value) << QString() << 2;
}

void SentryTest::fetchFailures()
{
    QFETCH(int, organizationsStatus);
    QFETCH(QByteArray, organizations);
    QFETCH(int, issuesStatus);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(int, requests);
    FakeHttpClient http;
    const Sentry client(http, Sentry::defaultOrigin());
    QObject context;
    std::optional<FeedOutcome<Snapshot>> outcome;
    client.fetch(QStringLiteral("t"), &context,
                 [&](const FeedOutcome<Snapshot>& result) { outcome = result; });
    http.answer(organizationsStatus, organizations);
    // The second answer is given only where a second request is due, since otherwise there would
    // be nothing to wait for.
    if (requests == 2) {
        QTRY_COMPARE(http.requests.size(), 1);
        http.answer(issuesStatus, "[]");
    }
    QTRY_VERIFY(outcome.has_value());
    // `sent` keeps the answered requests too, so it shows a request made after the fetch should
    // have stopped.
    QCOMPARE(http.sent.size(), requests);
    QCOMPARE(int(outcome->kind), kind);
    QCOMPARE(outcome->error.message, message);
    if (outcome->ok()) {
        QCOMPARE(outcome->value->count, 0);
        QVERIFY(outcome->value->top.isEmpty());
    }
}

// Runs without a GUI application, but with the event loop that the waiting checks above depend on.
QTEST_GUILESS_MAIN(SentryTest)
#include "SentryTest.moc"

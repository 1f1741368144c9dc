// The Vercel client: the request it sends, the status rule it shares, and how an answer reads
// into deploys.

#include "Pelorin/Core/Widgets/Vercel.h"

#include "Support/FakeHttpClient.h"

#include <QTest>

using State = Vercel::State;

namespace {

// Takes one item or several joined by commas, as raw JSON text, so that a row can also hand over
// items that are wrong.
QByteArray answer(const QByteArray& items)
{
    return R"({"deployments":[)" + items + "]}";
}

// One deploy read from `item`, or none when the answer fails.
std::optional<Vercel::Deploy> readOne(const QByteArray& item)
{
    // A failed answer and one with another number of deploys both give none, so the tests on
    // single items stop at their QVERIFY before they touch a value.
    const FeedOutcome<QList<Vercel::Deploy>> outcome = Vercel::parse(answer(item));
    if (!outcome.ok() || outcome.value->size() != 1)
        return std::nullopt;
    return outcome.value->first();
}

} // namespace

// Each function ending in _data fills a table, and Qt Test runs its partner once for each row.
// parse() is tested directly on texts; the last pair goes through fetch() and a fake HTTP client.
class VercelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void states_data();
    void states();
    void items_data();
    void items();
    void answersThatFail_data();
    void answersThatFail();
    void fetchSendsTheTokenAndChecksTheStatus_data();
    void fetchSendsTheTokenAndChecksTheStatus();
};

void VercelTest::states_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<State>("state");
    // The members each item has to have, without the braces, so a row can add its own and states()
    // closes the object.
    const QByteArray base = R"("uid":"d1","name":"site","created":1)";
    // `state` is taken when it is there, and `readyState` only stands in for it: READY beats ERROR
    // here.
    QTest::newRow("state wins") << base + R"(,"state":"READY","readyState":"ERROR")"
                                << State::ready;
    QTest::newRow("readyState any case") << base + R"(,"readyState":"Error")" << State::error;
    // With neither member the deploy counts as building, the same as with a word that isn't known.
    QTest::newRow("both absent") << base << State::building;
    QTest::newRow("canceled") << base + R"(,"state":"CANCELED")" << State::canceled;
    QTest::newRow("queued") << base + R"(,"state":"QUEUED")" << State::queued;
    // Two words lead to the same state, and small letters are as good as capitals.
    QTest::newRow("initializing") << base + R"(,"state":"initializing")" << State::queued;
    // A word that isn't known must not fail the answer, so a state the service adds later still
    // shows as a deploy under way.
    QTest::newRow("unknown word") << base + R"(,"state":"DEPLOYING")" << State::building;
    // A null counts as absent, so `readyState` is used.
    QTest::newRow("null state") << base + R"(,"state":null,"readyState":"READY")" << State::ready;
}

void VercelTest::states()
{
    QFETCH(QByteArray, item);
    QFETCH(State, state);
    const std::optional<Vercel::Deploy> deploy = readOne("{" + item + "}");
    QVERIFY(deploy);
    QCOMPARE(deploy->state, state);
    // The raw value of a state must lead back to the same state; a state added to one of the two
    // functions and forgotten in the other fails here once it has a row.
    QCOMPARE(Vercel::fromRawValue(Vercel::rawValue(state)), std::optional<State>(state));
}

void VercelTest::items_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<qint64>("createdMs");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("production");
    QTest::addColumn<QString>("url");

    // Stands for a value that is absent, so that no commit and an empty commit can't pass for each
    // other in a row.
    const QString none = QStringLiteral("<none>");
    // `created` counts milliseconds since 1970, not seconds.
    QTest::newRow("milliseconds") << QByteArray(R"("created":250)") << qint64(250) << none << none
                                  << false << none;
    // The number may have a fraction and is rounded, not cut: 250.6 gives 251.
    QTest::newRow("fraction counts") << QByteArray(R"("created":250.6)") << qint64(251) << none
                                     << none << false << none;
    // In the raw string each \n is a JSON escape and becomes a line feed only in parsing. The two
    // blank lines are skipped, and the message ends at its first line with text.
    QTest::newRow("commit after blank lines")
        << QByteArray(R"("created":1,"meta":{"githubCommitMessage":"\n\nFix build\nmore","githubCommitRef":"main"})")
        << qint64(1) << "Fix build" << "main" << false << none;
    // The carriage return must go along with the line feed, or the commit would end in an
    // invisible character.
    QTest::newRow("carriage return cut") << QByteArray(R"("created":1,"meta":{"githubCommitMessage":"Line\r\nnext"})")
                                         << qint64(1) << "Line" << none << false << none;
    // A message without a line of text gives no commit at all, not an empty one.
    QTest::newRow("only line feeds") << QByteArray(R"("created":1,"meta":{"githubCommitMessage":"\n\n"})")
                                     << qint64(1) << none << none << false << none;
    QTest::newRow("production") << QByteArray(R"("created":1,"target":"production")") << qint64(1)
                                << none << none << true << none;
    // The target is compared exactly, unlike the state words, where case doesn't matter.
    QTest::newRow("Production is not") << QByteArray(R"("created":1,"target":"Production")")
                                       << qint64(1) << none << none << false << none;
    QTest::newRow("inspector") << QByteArray(R"("created":1,"inspectorUrl":"https://vercel.com/t/p/d1")")
                               << qint64(1) << none << none << false << "https://vercel.com/t/p/d1";
    // An optional member that doesn't read costs only itself; the deploy stays, without a link.
    QTest::newRow("bad inspector only drops it")
        << QByteArray(R"("created":1,"inspectorUrl":"not a url")") << qint64(1) << none << none
        << false << none;
}

void VercelTest::items()
{
    QFETCH(QByteArray, item);
    QFETCH(qint64, createdMs);
    QFETCH(QString, commit);
    QFETCH(QString, branch);
    QFETCH(bool, production);
    QFETCH(QString, url);
    const std::optional<Vercel::Deploy> deploy =
        readOne(R"({"uid":"d1","name":"site",)" + item + "}");
    QVERIFY(deploy);
    const auto text = [](const std::optional<QString>& value) {
        return value.value_or(QStringLiteral("<none>"));
    };
    QCOMPARE(deploy->id, QStringLiteral("d1"));
    QCOMPARE(deploy->project, QStringLiteral("site"));
    QCOMPARE(deploy->created.toMSecsSinceEpoch(), createdMs);
    QCOMPARE(text(deploy->commit), commit);
    QCOMPARE(text(deploy->branch), branch);
    QCOMPARE(deploy->isProduction, production);
    QCOMPARE(deploy->url ? deploy->url->toString() : QStringLiteral("<none>"), url);
}

void VercelTest::answersThatFail_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");

    // No deploys is a good answer with 0 items, while a body without the member, two rows below,
    // is a failure.
    QTest::newRow("empty list") << QByteArray(R"({"deployments":[]})") << true << 0;
    QTest::newRow("order kept") << answer(R"({"uid":"a","name":"x","created":2},{"uid":"b","name":"y","created":1})")
                                << true << 2;
    QTest::newRow("no deployments") << QByteArray("{}") << false << 0;
    // An item without its uid fails the answer; it is not silently left out, which would give a
    // good answer of 0 items.
    QTest::newRow("missing uid") << answer(R"({"name":"x","created":1})") << false << 0;
    // A number written as text is not converted.
    QTest::newRow("created as text") << answer(R"({"uid":"a","name":"x","created":"1"})") << false
                                     << 0;
    // A state of the wrong type fails, whereas a word that isn't known only reads as building.
    QTest::newRow("state a number") << answer(R"({"uid":"a","name":"x","created":1,"state":3})")
                                    << false << 0;
    QTest::newRow("empty body") << QByteArray() << false << 0;
}

void VercelTest::answersThatFail()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(int, count);
    const FeedOutcome<QList<Vercel::Deploy>> outcome = Vercel::parse(body);
    QCOMPARE(outcome.ok(), ok);
    // The value may be looked at only after ok(). A failing row's count is not compared; its kind
    // must be `decoding`, which sets it apart from a transport failure or a refusal.
    if (ok)
        QCOMPARE(outcome.value->size(), count);
    else
        QCOMPARE(outcome.kind, FeedOutcome<QList<Vercel::Deploy>>::Kind::decoding);
}

// The enum values go through the table as int and are cast back in the test.
void VercelTest::fetchSendsTheTokenAndChecksTheStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using Kind = FeedOutcome<QList<Vercel::Deploy>>::Kind;
    using Failure = HttpClient::Response::Failure;
    QTest::newRow("200") << 200 << int(Failure::none) << int(Kind::value) << QString();
    // Being in the 200s is not enough: 204 is reported as an error with its number.
    QTest::newRow("204") << 204 << int(Failure::none) << int(Kind::feedError)
                         << "Vercel answered 204";
    // 401 and 403 share a message about the key, as these are the statuses a refused key gives;
    // others name the status.
    QTest::newRow("401") << 401 << int(Failure::none) << int(Kind::feedError)
                         << "Vercel didn't accept the key";
    QTest::newRow("403") << 403 << int(Failure::none) << int(Kind::feedError)
                         << "Vercel didn't accept the key";
    QTest::newRow("400") << 400 << int(Failure::none) << int(Kind::feedError)
                         << "Vercel answered 400";
    QTest::newRow("500") << 500 << int(Failure::none) << int(Kind::feedError)
                         << "Vercel answered 500";
    // Without an answer there is no status to report, and the feed error's message stays empty.
    QTest::newRow("time-out") << 0 << int(Failure::timedOut) << int(Kind::transport) << QString();
    // The failure is looked at as well as the status: with 200 and a body that was too large the
    // outcome is still `decoding`.
    QTest::newRow("too large") << 200 << int(Failure::tooLarge) << int(Kind::decoding) << QString();
}

// Checks the request first, while it waits in the fake client, and then answers it with the row's
// status and failure to see what outcome reaches the callback.
void VercelTest::fetchSendsTheTokenAndChecksTheStatus()
{
    QFETCH(int, status);
    QFETCH(int, failure);
    QFETCH(int, kind);
    QFETCH(QString, message);
    FakeHttpClient http;
    const Vercel client(http, *WebOrigin::make(QStringLiteral("http"), QStringLiteral("127.0.0.1"), 9));
    std::optional<FeedOutcome<QList<Vercel::Deploy>>> outcome;
    QObject context;
    client.fetch(QStringLiteral("tok"), &context,
                 [&](const FeedOutcome<QList<Vercel::Deploy>>& result) { outcome = result; });
    QCOMPARE(http.requests.size(), 1);
    const HttpClient::Request& request = http.requests.first().request;
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.url, QUrl(QStringLiteral("http://127.0.0.1:9/v6/deployments?limit=10")));
    // The whole list is compared, so a further header would fail as well.
    QCOMPARE(request.headers, QList<HttpClient::Header>({{"Authorization", "Bearer tok"}}));
    QVERIFY(request.keyed);
    QCOMPARE(request.timeout, 60.0);

    HttpClient::Response response;
    response.status = status;
    response.failure = HttpClient::Response::Failure(failure);
    // The body of a failed status is never read, a JSON one included.
    response.body = status == 200 ? QByteArray(R"({"deployments":[]})")
                                  : QByteArray(R"({"error":{"message":"x"}})");
    http.answerWith(response);
    // The outcome needn't be there when answerWith() returns; this runs the event loop until the
    // callback has set it.
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(int(outcome->kind), kind);
    QCOMPARE(outcome->error.message, message);
}

QTEST_GUILESS_MAIN(VercelTest)
#include "VercelTest.moc"

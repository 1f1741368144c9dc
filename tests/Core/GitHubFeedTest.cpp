// The pull-request feed: its request, how answers read into a snapshot, its failure texts, the
// combined check state, and its polling.

#include "Pelorin/Core/Widgets/GitHubFeed.h"

#include "Support/FakeHttpClient.h"
#include "Support/FakeKeychain.h"
#include "Support/SteppedClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using CI = GitHubFeed::CI;
using Snapshot = GitHubFeed::Snapshot;

// Has to stand at global scope, outside the unnamed namespace below, for the macro to specialise
// Qt's metatype template.
Q_DECLARE_METATYPE(std::optional<GitHubFeed::CI>)

namespace {

// The rollup is pasted in as raw JSON: the default null gives a commit without a check state, and
// a caller passes a whole object to give it one.
QByteArray pr(int number, const QByteArray& rollup = "null")
{
    return QByteArray(R"({"title":"PR )") + QByteArray::number(number)
           + R"(","url":"https://github.com/acme/app/pull/)" + QByteArray::number(number)
           + R"(","number":)" + QByteArray::number(number)
           + R"(,"repository":{"nameWithOwner":"acme/app"},"commits":{"nodes":[{"commit":{"statusCheckRollup":)"
           + rollup + "}}]}}";
}

// A negative count means the size of the list. Passing a larger one imitates a service that
// reports more hits than it sends nodes for.
QByteArray answer(const QList<QByteArray>& mine, const QList<QByteArray>& review,
                  int mineCount = -1, int reviewCount = -1)
{
    return R"({"data":{"viewer":{"login":"octo","pullRequests":{"totalCount":)"
           + QByteArray::number(mineCount < 0 ? mine.size() : mineCount) + R"(,"nodes":[)"
           + mine.join(',') + R"(]}},"search":{"issueCount":)"
           + QByteArray::number(reviewCount < 0 ? review.size() : reviewCount) + R"(,"nodes":[)"
           + review.join(',') + "]}}}";
}

// Only the check state varies, since the combined state is worked out from nothing else here.
GitHubFeed::PullRequest request(std::optional<CI> ci)
{
    return {QUrl(QStringLiteral("https://github.com/a/b/pull/1")), QStringLiteral("t"),
            QStringLiteral("a/b"), 1, ci};
}

} // namespace

class GitHubFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void answers_data();
    void answers();
    void nodesAndChecks();
    void statuses_data();
    void statuses();
    void combinedCheckState_data();
    void combinedCheckState();
    void fetchAppliesTheNewestOutcome();
};

// Qt Test runs init() before each test function and each data row, so a warning logged in any of
// them counts as a failure.
void GitHubFeedTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void GitHubFeedTest::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using Kind = FeedOutcome<Snapshot>::Kind;
    QTest::newRow("data") << answer({pr(1)}, {}) << int(Kind::value) << QString();
    // Dropping the last brace reopens the outer object, so errors becomes a sibling of data. Data
    // that can be read wins over the errors beside it.
    QTest::newRow("data and errors") << QByteArray(answer({}, {}).chopped(1) + R"(,"errors":[{"message":"x"}]})")
                                     << int(Kind::value) << QString();
    // With no data and no message to quote, the outcome is still a feed error, with a fixed text
    // in place of GitHub's.
    QTest::newRow("null data, empty errors") << QByteArray(R"({"data":null,"errors":[]})")
                                             << int(Kind::feedError) << "GitHub sent no data";
    // Of several messages the first is the one shown.
    QTest::newRow("no data, messages") << QByteArray(R"({"errors":[{"message":"Bad credentials"},{"message":"b"}]})")
                                       << int(Kind::feedError) << "Bad credentials";
    // A missing half makes the whole body undecodable; the viewer's list is not delivered alone.
    // Decoding outcomes carry no message, and the text for the user comes later from errorText().
    QTest::newRow("no search") << QByteArray(R"({"data":{"viewer":{"login":"o","pullRequests":{"totalCount":0,"nodes":[]}}}})")
                               << int(Kind::decoding) << QString();
    QTest::newRow("null login") << QByteArray(R"({"data":{"viewer":{"login":null,"pullRequests":{"totalCount":0,"nodes":[]}},"search":{"issueCount":0,"nodes":[]}}})")
                                << int(Kind::decoding) << QString();
    // An error entry without a message is itself malformed, so this is a decoding failure and not
    // a feed error.
    QTest::newRow("error without message") << QByteArray(R"({"errors":[{}]})") << int(Kind::decoding)
                                           << QString();
    QTest::newRow("not JSON") << QByteArray("<html>") << int(Kind::decoding) << QString();
}

void GitHubFeedTest::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const FeedOutcome<Snapshot> outcome = GitHubFeed::parse(body);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.error.message, message);
}

void GitHubFeedTest::nodesAndChecks()
{
    const QByteArray incomplete = R"({"title":"no url","number":3,"repository":{"nameWithOwner":"a/b"}})";
    const QByteArray noCommits = R"({"title":"bare","url":"https://github.com/a/b/pull/4","number":4,"repository":{"nameWithOwner":"a/b"}})";
    // The totals 14 and 15 differ from the three nodes given on each side, so a count taken from
    // the list sizes would show up below.
    const FeedOutcome<Snapshot> outcome = GitHubFeed::parse(answer(
        {pr(1, R"({"state":"FAILURE"})"), pr(2, R"({"state":"success"})"), noCommits},
        {"{}", incomplete, pr(9)}, 14, 15));
    // QVERIFY returns from the test on failure, which keeps the dereference below from touching an
    // empty value.
    QVERIFY(outcome.ok());
    const Snapshot& snapshot = *outcome.value;
    QCOMPARE(snapshot.login, QStringLiteral("octo"));
    QCOMPARE(snapshot.mineCount, 14);
    QCOMPARE(snapshot.reviewCount, 15);
    // Search hits that are not whole pull requests are skipped; the count stays the service's.
    QCOMPARE(snapshot.toReview.size(), 1);
    QCOMPARE(snapshot.toReview[0].number, 9);
    QVERIFY(!snapshot.toReview[0].ci);
    QCOMPARE(snapshot.mine.size(), 3);
    QCOMPARE(snapshot.mine[0].ci, std::optional<CI>(CI::failing));
    // Check states match exactly: lower case is unknown.
    QVERIFY(!snapshot.mine[1].ci);
    // A pull request without commits is still whole: it stays in the list and merely has no check
    // state.
    QVERIFY(!snapshot.mine[2].ci);
    QCOMPARE(snapshot.mine[0].repository, QStringLiteral("acme/app"));
    QCOMPARE(snapshot.mine[0].url, QUrl(QStringLiteral("https://github.com/acme/app/pull/1")));
}

void GitHubFeedTest::statuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    // Only 401 has a text of its own; the other rows get the number, 0 included, which stands for
    // a reply without an HTTP status.
    QTest::newRow("401") << 401 << "GitHub didn't accept the token";
    QTest::newRow("403") << 403 << "GitHub answered 403";
    QTest::newRow("502") << 502 << "GitHub answered 502";
    QTest::newRow("not HTTP") << 0 << "GitHub answered 0";
}

void GitHubFeedTest::statuses()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QCOMPARE(GitHubFeed::checkStatus(status).error.message, text);
    QVERIFY(GitHubFeed::checkStatus(200).ok());
}

void GitHubFeedTest::combinedCheckState_data()
{
    QTest::addColumn<QList<GitHubFeed::PullRequest>>("mine");
    QTest::addColumn<std::optional<CI>>("ci");
    QTest::newRow("none") << QList<GitHubFeed::PullRequest>{} << std::optional<CI>();
    QTest::newRow("no states") << QList<GitHubFeed::PullRequest>{request(std::nullopt)}
                               << std::optional<CI>();
    QTest::newRow("failing beats running")
        << QList<GitHubFeed::PullRequest>{request(CI::running), request(CI::failing)}
        << std::optional<CI>(CI::failing);
    QTest::newRow("running beats passing")
        << QList<GitHubFeed::PullRequest>{request(CI::passing), request(CI::running)}
        << std::optional<CI>(CI::running);
    QTest::newRow("passing with stateless")
        << QList<GitHubFeed::PullRequest>{request(std::nullopt), request(CI::passing)}
        << std::optional<CI>(CI::passing);
}

// Failing outranks running, running outranks passing, and pull requests without a state are passed
// over. The result is empty only when no pull request has a state.
void GitHubFeedTest::combinedCheckState()
{
    QFETCH(QList<GitHubFeed::PullRequest>, mine);
    QFETCH(std::optional<CI>, ci);
    Snapshot snapshot;
    snapshot.mine = mine;
    // The review list takes no part.
    snapshot.toReview = {request(CI::failing)};
    QCOMPARE(snapshot.ci(), ci);
}

void GitHubFeedTest::fetchAppliesTheNewestOutcome()
{
    SteppedClock clock;
    FakeKeychain keychain;
    FakeHttpClient http;
    WidgetAccounts accounts(keychain);
    // Lets the accounts finish what they have asked so far, before the token exists. The
    // Authorization header checked below shows that the token put in afterwards is picked up by
    // the fetch.
    keychain.answerAll();
    keychain.items.insert(QStringLiteral("github"), QStringLiteral("ghp_token"));
    GitHubFeed feed(accounts, clock, http, GitHubFeed::defaultOrigin());
    QSignalSpy changes(&feed, &PolledFeed::valueChanged);

    feed.setIsActive(true);
    keychain.answerAll();
    // The request goes out only once the keychain has answered, which is why each refresh below is
    // followed by answerAll().
    QCOMPARE(http.requests.size(), 1);
    // A copy, because the list of requests goes on changing as the test refreshes and answers.
    const HttpClient::Request sent = http.requests[0].request;
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.url, QUrl(QStringLiteral("https://api.github.com/graphql")));
    QCOMPARE(sent.headers, QList<HttpClient::Header>({{"Authorization", "Bearer ghp_token"},
                                                       {"Content-Type", "application/json"}}));
    QCOMPARE(QJsonDocument::fromJson(sent.body).object().value(QStringLiteral("query")).toString(),
             GitHubFeed::query());
    // Pins the length of the query text, so an edit to the query has to change this number too.
    QCOMPARE(GitHubFeed::query().size(), 474);
    QVERIFY(feed.isLoading());

    // A forced refresh meanwhile: the first answer is dropped.
    feed.refresh(true);
    keychain.answerAll();
    QCOMPARE(http.requests.size(), 2);
    http.answer(200, answer({pr(1)}, {}));
    http.answer(200, answer({pr(1), pr(2)}, {}));
    QTRY_VERIFY(!feed.isLoading());
    // Leaves time for a late result of the first answer to arrive. If it were applied, the
    // snapshot would hold one pull request or the change count would be 2.
    QTest::qWait(20);
    QCOMPARE(feed.snapshot()->mine.size(), 2);
    QCOMPARE(changes.size(), 1);

    // A failure keeps the snapshot and says what happened: a body that doesn't decode is
    // something unexpected, no answer is not reaching GitHub.
    feed.refresh(true);
    keychain.answerAll();
    http.answer(200, "<html>");
    QTRY_VERIFY(feed.hasError());
    QCOMPARE(feed.errorText(), QStringLiteral("GitHub sent something unexpected"));
    QCOMPARE(feed.snapshot()->mine.size(), 2);
    feed.refresh(true);
    keychain.answerAll();
    http.fail();
    // Waits for the new text and not for hasError(), which could still be true from the failure
    // before.
    QTRY_COMPARE(feed.errorText(), QStringLiteral("Couldn't reach GitHub"));
    QCOMPARE(feed.snapshot()->mine.size(), 2);

    // The token removed: a forced refresh clears everything at once.
    keychain.items.clear();
    feed.refresh(true);
    keychain.answerAll();
    // Checked without waiting: the snapshot, the error and the loading state must be gone by the
    // time the keychain has answered, with no request involved.
    QVERIFY(!feed.snapshot());
    QVERIFY(!feed.hasError());
    QVERIFY(!feed.isLoading());

    // Polling: one timer, a tick every 300 s.
    QCOMPARE(clock.scheduledCount(), 1);
    feed.setIsActive(false);
    QCOMPARE(clock.scheduledCount(), 0);
}

QTEST_GUILESS_MAIN(GitHubFeedTest)
#include "GitHubFeedTest.moc"

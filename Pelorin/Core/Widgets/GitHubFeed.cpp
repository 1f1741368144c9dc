/*
 * Asks GitHub's GraphQL API for the user's open pull requests and review requests in one POST and
 * keeps the answer as a Snapshot. fetch() sends the request and lets checkStatus() judge the
 * status; only a 200 body goes on to parse(). A good snapshot waits in m_incoming until
 * storeFetched() moves it to m_snapshot, which tells listeners only when something changed. Good
 * or bad, an outcome ends in finish() with the generation it was asked for, unless the feed is
 * gone or that generation is no longer current.
 */
#include "Pelorin/Core/Widgets/GitHubFeed.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

// A node becomes a pull request only when it has all four of its fields; search hits of other
// kinds arrive as empty objects.
std::optional<GitHubFeed::PullRequest> pullRequest(JsonDecoder& json, const QJsonObject& node)
{
    // All the fields are read before the first test, so a malformed one is noted by the decoder
    // even when another is missing.
    const std::optional<QString> title = json.optionalText(node, QLatin1StringView("title"));
    const std::optional<QUrl> url = json.optionalUrl(node, QLatin1StringView("url"));
    const std::optional<qint64> number = json.optionalInteger(node, QLatin1StringView("number"));
    const std::optional<QJsonObject> repository =
        json.optionalObject(node, QLatin1StringView("repository"));
    QString nameWithOwner;
    if (repository)
        nameWithOwner = json.text(*repository, QLatin1StringView("nameWithOwner"));
    if (!title || !url || !number || !repository)
        return std::nullopt;
    // The check state stays empty here; parse() fills it in for the user's own pull requests only.
    return GitHubFeed::PullRequest{*url, *title, nameWithOwner, *number, std::nullopt};
}

} // namespace

WebOrigin GitHubFeed::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("api.github.com"));
}

// Both lists use the fragment `pr`, so pullRequest() can read a node of either. The lists stop at
// 10 nodes while the two counts don't: with 25 open pull requests mineCount is 25 and `mine` has
// at most 10.
const QString& GitHubFeed::query()
{
    // A local static lives until the program ends, which is what makes returning a reference to it
    // valid.
    static const QString text = QStringLiteral(
        "query {\n"
        "  viewer {\n"
        "    login\n"
        "    pullRequests(states: OPEN, first: 10, orderBy: {field: UPDATED_AT, direction: DESC}) {\n"
        "      totalCount\n"
        "      nodes { ...pr commits(last: 1) { nodes { commit { statusCheckRollup { state } } } } }\n"
        "    }\n"
        "  }\n"
        "  search(query: \"is:open is:pr review-requested:@me archived:false\", type: ISSUE, first: "
        "10) {\n"
        "    issueCount\n"
        "    nodes { ... on PullRequest { ...pr } }\n"
        "  }\n"
        "}\n"
        "fragment pr on PullRequest { title url number repository { nameWithOwner } }");
    return text;
}

QString GitHubFeed::rawValue(CI ci)
{
    switch (ci) {
    case CI::passing:
        return QStringLiteral("passing");
    case CI::failing:
        return QStringLiteral("failing");
    case CI::running:
        return QStringLiteral("running");
    }
    // Reached only by a value outside the enum. With no default label above, the compiler can warn
    // when a new enumerator has no case.
    return {};
}

// One failing request decides at once; a running one is only remembered, since a later one may
// still fail. Passing, running and none together give running; requests without any check state
// give none, not passing.
std::optional<GitHubFeed::CI> GitHubFeed::Snapshot::ci() const
{
    bool any = false;
    bool running = false;
    for (const PullRequest& request : mine) {
        if (!request.ci)
            continue;
        if (*request.ci == CI::failing)
            return CI::failing;
        running = running || *request.ci == CI::running;
        any = true;
    }
    if (running)
        return CI::running;
    if (any)
        return CI::passing;
    return std::nullopt;
}

GitHubFeed::GitHubFeed(WidgetAccounts& accounts, Clock& clock, HttpClient& http, WebOrigin origin,
                       QObject* parent)
    : PolledFeed(WidgetAccounts::Service::github, accounts, clock, pollInterval, pollTolerance,
                 parent),
      m_http(http),
      m_origin(std::move(origin))
{
}

// The match is exact, case included. Any other text gives no state rather than an error, so
// parse() treats it like a commit without checks.
std::optional<GitHubFeed::CI> GitHubFeed::ciOf(const QString& state)
{
    if (state == QLatin1String("SUCCESS"))
        return CI::passing;
    if (state == QLatin1String("FAILURE") || state == QLatin1String("ERROR"))
        return CI::failing;
    if (state == QLatin1String("PENDING") || state == QLatin1String("EXPECTED"))
        return CI::running;
    return std::nullopt;
}

// Judges the status before the body is looked at. Statuses without a text of their own are named
// by number: 502 gives "GitHub answered 502".
FeedOutcome<int> GitHubFeed::checkStatus(int status)
{
    if (status == 200)
        return FeedOutcome<int>::success(status);
    if (status == 401)
        return FeedOutcome<int>::failure({QStringLiteral("GitHub didn't accept the token"), true});
    return FeedOutcome<int>::failure(
        {QStringLiteral("GitHub answered ") + QString::number(status)});
}

FeedOutcome<GitHubFeed::Snapshot> GitHubFeed::parse(const QByteArray& body)
{
    JsonDecoder json(body);
    const QJsonObject response = json.rootObject();
    const std::optional<QJsonObject> data = json.optionalObject(response, QLatin1StringView("data"));
    // GraphQL can report errors in a 200 answer, with or without data. The messages are gathered
    // either way but used only when there is no data; partial data still makes a snapshot.
    QStringList messages;
    if (const std::optional<QJsonArray> errors =
            json.optionalArray(response, QLatin1StringView("errors"))) {
        for (const QJsonObject& error : json.objects(*errors, QLatin1StringView("errors")))
            messages.append(json.text(error, QLatin1StringView("message")));
    }

    Snapshot snapshot;
    // The readers note problems in `json` and carry on, so the tree is walked without a test at
    // each step. The snapshot means nothing until json.ok() has been asked below.
    if (data) {
        const QJsonObject viewer = json.object(*data, QLatin1StringView("viewer"));
        const QJsonObject search = json.object(*data, QLatin1StringView("search"));
        snapshot.login = json.text(viewer, QLatin1StringView("login"));
        const QJsonObject own = json.object(viewer, QLatin1StringView("pullRequests"));
        snapshot.mineCount = json.integer(own, QLatin1StringView("totalCount"));
        snapshot.reviewCount = json.integer(search, QLatin1StringView("issueCount"));

        for (const QJsonObject& node : json.objects(json.array(search, QLatin1StringView("nodes")),
                                                    QLatin1StringView("search.nodes"))) {
            // Read the checks too, so that a malformed node fails the answer wherever it is.
            json.optionalObject(node, QLatin1StringView("commits"));
            if (const std::optional<PullRequest> request = pullRequest(json, node))
                snapshot.toReview.append(*request);
        }
        for (const QJsonObject& node : json.objects(json.array(own, QLatin1StringView("nodes")),
                                                    QLatin1StringView("pullRequests.nodes"))) {
            std::optional<CI> ci;
            if (const std::optional<QJsonObject> commits =
                    json.optionalObject(node, QLatin1StringView("commits"))) {
                const QList<QJsonObject> items =
                    json.objects(json.array(*commits, QLatin1StringView("nodes")),
                                 QLatin1StringView("commits.nodes"));
                // One slot per commit, empty for a commit without a rollup, so that first() is the
                // first commit's own state and not that of a later one. The query asks for a
                // single commit.
                QList<std::optional<CI>> states;
                for (const QJsonObject& item : items) {
                    const QJsonObject commit = json.object(item, QLatin1StringView("commit"));
                    std::optional<CI> state;
                    if (const std::optional<QJsonObject> rollup =
                            json.optionalObject(commit, QLatin1StringView("statusCheckRollup")))
                        state = ciOf(json.text(*rollup, QLatin1StringView("state")));
                    states.append(state);
                }
                // first() must not be called on an empty list, which a pull request with no commit
                // nodes would give.
                if (!states.isEmpty())
                    ci = states.first();
            }
            if (std::optional<PullRequest> request = pullRequest(json, node)) {
                request->ci = ci;
                snapshot.mine.append(*request);
            }
        }
    }
    // Comes before the test for missing data, so that a malformed answer is reported as
    // undecodable and not by a message taken from it.
    if (!json.ok())
        return FeedOutcome<Snapshot>::undecodable();
    if (!data) {
        if (!messages.isEmpty())
            return FeedOutcome<Snapshot>::failure({messages.first()});
        return FeedOutcome<Snapshot>::failure({QStringLiteral("GitHub sent no data")});
    }
    return FeedOutcome<Snapshot>::success(snapshot);
}

void GitHubFeed::fetch(const QString& key, qint64 generation)
{
    HttpClient::Request request = ServiceRequest::keyed(
        "POST", m_origin.url(QStringLiteral("/graphql")), "Bearer " + key.toUtf8());
    request.headers.append(HttpClient::Header("Content-Type", "application/json"));
    // QJsonDocument escapes the quotes and line breaks of the query, which would otherwise break
    // the JSON string.
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("query"), query()}})
                       .toJson(QJsonDocument::Compact);
    // The answer may arrive after the feed is destroyed. The callbacks hold this pointer, which
    // turns null then, instead of `this`.
    const QPointer<GitHubFeed> self(this);
    // Every path below ends here. An answer of an outdated generation is dropped whole, so it can
    // neither replace m_incoming nor finish a newer fetch. The value is put in m_incoming before
    // finish(), so it is in place once the fetch is reported.
    const auto apply = [self, generation](const FeedOutcome<Snapshot>& outcome) {
        if (!self || !self->isCurrent(generation))
            return;
        if (outcome.ok())
            self->m_incoming = outcome.value;
        self->finish(generation, int(outcome.kind), outcome.error);
    };
    m_http.send(request, [self, apply](const HttpClient::Response& response) {
        if (!self)
            return;
        if (!response.answered()) {
            apply(FeedOutcome<Snapshot>::unreachable());
            return;
        }
        const FeedOutcome<int> status = checkStatus(response.status);
        if (!status.ok()) {
            apply(status.failureAs<Snapshot>());
            return;
        }
        // The parsing step captures nothing and parse() is static, so it works on the response
        // alone; only `apply` touches the feed.
        ServiceRequest::decode<Snapshot>(
            response, self.data(),
            [](const HttpClient::Response& answer) { return parse(answer.body); }, apply);
    });
}

void GitHubFeed::storeFetched()
{
    // Moving from an optional leaves it engaged, so the reset is what marks the value as taken.
    // Without it a second call would find a moved-from snapshot.
    std::optional<Snapshot> incoming = std::move(m_incoming);
    m_incoming.reset();
    // The comparison covers every field, nested pull requests included, so a poll that brings the
    // same data emits nothing.
    if (!incoming || incoming == m_snapshot)
        return;
    m_snapshot = std::move(incoming);
    Q_EMIT valueChanged();
}

void GitHubFeed::clearValue()
{
    // Clearing an already empty feed stays silent.
    if (!m_snapshot)
        return;
    m_snapshot.reset();
    Q_EMIT valueChanged();
}

// `kind` is the outcome's kind as fetch() cast it to int. Anything but the two kinds tested here
// gets the text for an unreachable service.
QString GitHubFeed::failureText(int kind, const FeedError& error) const
{
    using Kind = FeedOutcome<int>::Kind;
    if (kind == int(Kind::feedError))
        return error.message;
    if (kind == int(Kind::decoding))
        return QStringLiteral("GitHub sent something unexpected");
    return QStringLiteral("Couldn't reach GitHub");
}

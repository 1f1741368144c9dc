/*
 * Posts one fixed GraphQL query with the user's key and turns the answer into a sorted list of
 * issues or a failure. `fetch` builds the request, passes a failed load on unchanged, and hands a
 * loaded body to `parse`, which reads everything through one decoder, judges the result at the end
 * and calls `sort` before it returns. `parse` and `sort` are static and use no stored state. The
 * fields that `parse` reads must stay in step with those the query names.
 */
#include "Pelorin/Core/Widgets/Linear.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// "No priority" sorts after low.
qint64 priorityRank(qint64 priority)
{
    // 5 lies just past 4, the rank of low; other values rank as they are.
    return priority == 0 ? 5 : priority;
}

// Gives no due date for text of another shape, such as a full timestamp, so an odd date leaves the
// issue listed without one instead of failing the whole answer.
std::optional<QDateTime> dueDate(const std::optional<QString>& text, const QTimeZone& zone)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(*text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    // The pattern checks the shape alone: 2023-02-30 passes it but is no day of the calendar.
    if (!date.isValid())
        return std::nullopt;
    // Where daylight saving time skips midnight, the day starts at the first hour it has.
    return date.startOfDay(zone);
}

} // namespace

WebOrigin Linear::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("api.linear.app"));
}

const QString& Linear::query()
{
    // The server picks the 50 issues by update time, so `sort` orders just those 50; an urgent
    // issue beyond them isn't seen.
    static const QString text = QStringLiteral(
        "query { viewer { assignedIssues(first: 50, orderBy: updatedAt, filter: { state: { type: "
        "{ nin: [\"completed\", \"canceled\"] } } }) {\n"
        "  nodes { identifier title url priority dueDate state { name type } } } } }");
    return text;
}

Linear::Linear(HttpClient& http, WebOrigin origin) : m_http(http), m_origin(std::move(origin)) {}

void Linear::fetch(const QString& key, QObject* context, Done done) const
{
    HttpClient::Request request =
        ServiceRequest::keyed("POST", m_origin.url(QStringLiteral("/graphql")), key.toUtf8());
    request.headers.append(HttpClient::Header("Content-Type", "application/json"));
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("query"), query()}})
                       .toJson(QJsonDocument::Compact);
    ServiceRequest::load(
        m_http, request, QStringLiteral("Linear"),
        [context, done = std::move(done)](const FeedOutcome<HttpClient::Response>& loaded) {
            // The callback holds `context` and `done` but not `this`, so handling the answer
            // doesn't depend on the Linear object.
            if (!loaded.ok()) {
                done(loaded.failureAs<QList<Issue>>());
                return;
            }
            // `parse` is called without a zone here, so due days start at midnight of the system's
            // time zone.
            ServiceRequest::decode<QList<Issue>>(
                *loaded.value, context,
                [](const HttpClient::Response& answer) { return parse(answer.body); }, done);
        });
}

FeedOutcome<QList<Linear::Issue>> Linear::parse(const QByteArray& body, const QTimeZone& zone)
{
    // Reading goes on past a bad field; the decoder is asked once, after the last read, whether
    // all went well.
    JsonDecoder json(body);
    const QJsonObject response = json.rootObject();
    const std::optional<QJsonObject> data = json.optionalObject(response, QLatin1StringView("data"));
    const std::optional<QJsonArray> errors =
        json.optionalArray(response, QLatin1StringView("errors"));
    QList<QJsonObject> messages;
    if (errors)
        messages = json.objects(*errors, QLatin1StringView("errors"));
    QStringList texts;
    for (const QJsonObject& message : messages)
        texts.append(json.text(message, QLatin1StringView("message")));

    QList<Issue> issues;
    if (data) {
        const QJsonObject viewer = json.object(*data, QLatin1StringView("viewer"));
        const QJsonObject connection = json.object(viewer, QLatin1StringView("assignedIssues"));
        const QList<QJsonObject> nodes =
            json.objects(json.array(connection, QLatin1StringView("nodes")),
                         QLatin1StringView("nodes"));
        for (const QJsonObject& node : nodes) {
            Issue issue;
            issue.identifier = json.text(node, QLatin1StringView("identifier"));
            issue.title = json.text(node, QLatin1StringView("title"));
            issue.url = json.url(node, QLatin1StringView("url"));
            // The whole part; a number beyond 64 bits (never sent) counts as no priority.
            const double priority = json.number(node, QLatin1StringView("priority"));
            // The bound lies just under 2^63 (about 9.223e18), so the cast can't overflow; 2.9
            // becomes 2, and NaN or infinity becomes 0.
            issue.priority = std::isfinite(priority) && std::fabs(priority) < 9.2e18
                                 ? qint64(std::trunc(priority))
                                 : 0;
            issue.due = dueDate(json.optionalText(node, QLatin1StringView("dueDate")), zone);
            const QJsonObject state = json.object(node, QLatin1StringView("state"));
            issue.state = json.text(state, QLatin1StringView("name"));
            issue.stateType = json.text(state, QLatin1StringView("type"));
            issues.append(issue);
        }
    }
    // Must come before the issues are used, as they may hold fields that failed to decode. It also
    // covers the error messages, so a malformed one makes the whole answer undecodable.
    if (!json.ok())
        return FeedOutcome<QList<Issue>>::undecodable();
    // Errors count only when there is no data: an answer with both gives its issues and drops the
    // messages. Without data, the first message is the failure's text.
    if (!data) {
        if (!texts.isEmpty())
            return FeedOutcome<QList<Issue>>::failure({texts.first()});
        return FeedOutcome<QList<Issue>>::failure({QStringLiteral("Linear sent no data")});
    }
    sort(issues);
    return FeedOutcome<QList<Issue>>::success(issues);
}

void Linear::sort(QList<Issue>& issues)
{
    // Being stable, the sort keeps the server's order among equals. A started issue with no
    // priority still comes before an urgent one that isn't started, since priority is compared
    // only when both or neither are started.
    std::stable_sort(issues.begin(), issues.end(), [](const Issue& a, const Issue& b) {
        const bool aStarted = a.stateType == QLatin1String("started");
        const bool bStarted = b.stateType == QLatin1String("started");
        if (aStarted != bStarted)
            return aStarted;
        return priorityRank(a.priority) < priorityRank(b.priority);
    });
}

/*
 * Fetches recent deployments with a bearer token and turns the JSON answer into Deploy records.
 * fetch sends the request and passes a failure on or hands the answer to parse, which builds the
 * whole list or reports it undecodable. state maps the service's wording to the five states, while
 * rawValue and fromRawValue translate those states to and from the program's own names. No call
 * changes the object, so calls do not depend on their order.
 */
#include "Pelorin/Core/Widgets/Vercel.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Models/StoredNames.h"
#include "Pelorin/Platform/JsonDecoder.h"

namespace {

// One table serves both directions, so a state added to the enum needs its name here. The names
// are kept apart from the service's wording, which state reads.
const StoredNames<Vercel::State>& names()
{
    static const StoredNames<Vercel::State> table{{Vercel::State::ready, "ready"},
                                                  {Vercel::State::building, "building"},
                                                  {Vercel::State::error, "error"},
                                                  {Vercel::State::canceled, "canceled"},
                                                  {Vercel::State::queued, "queued"}};
    return table;
}

// The first line of a commit message that holds anything; none when no line does.
std::optional<QString> firstLine(const QString& message)
{
    const QStringList lines = message.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    QString line = lines.first();
    // Splitting at the line feed leaves the carriage return of a Windows line end: "Fix
    // login\r\nMore" gives "Fix login".
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

} // namespace

WebOrigin Vercel::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("api.vercel.com"));
}

// The client is held by reference and must outlive this object.
Vercel::Vercel(HttpClient& http, WebOrigin origin) : m_http(http), m_origin(std::move(origin)) {}

void Vercel::fetch(const QString& token, QObject* context, Done done) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("10"));
    const HttpClient::Request request = ServiceRequest::keyed(
        "GET", m_origin.url(QStringLiteral("/v6/deployments"), query), "Bearer " + token.toUtf8());
    // The callback captures the context and done but not this object, so it does not rely on the
    // Vercel instance still being there when the answer comes.
    ServiceRequest::load(
        m_http, request, QStringLiteral("Vercel"),
        [context, done = std::move(done)](const FeedOutcome<HttpClient::Response>& loaded) {
            // The failure is carried over into the list's outcome type, and nothing is decoded.
            if (!loaded.ok()) {
                done(loaded.failureAs<QList<Deploy>>());
                return;
            }
            ServiceRequest::decode<QList<Deploy>>(
                *loaded.value, context,
                [](const HttpClient::Response& answer) { return parse(answer.body); }, done);
        });
}

FeedOutcome<QList<Vercel::Deploy>> Vercel::parse(const QByteArray& body)
{
    JsonDecoder json(body);
    const QJsonObject response = json.rootObject();
    const QList<QJsonObject> items =
        json.objects(json.array(response, QLatin1StringView("deployments")),
                     QLatin1StringView("deployments"));
    QList<Deploy> deploys;
    for (const QJsonObject& item : items) {
        Deploy deploy;
        deploy.id = json.text(item, QLatin1StringView("uid"));
        deploy.project = json.text(item, QLatin1StringView("name"));
        const std::optional<QString> stateText = json.optionalText(item, QLatin1StringView("state"));
        const std::optional<QString> readyState =
            json.optionalText(item, QLatin1StringView("readyState"));
        // state wins over readyState; with neither, the empty text reads as building. An item with
        // only readyState "READY" is ready.
        deploy.state = state(stateText.value_or(readyState.value_or(QString())));
        const double created = json.number(item, QLatin1StringView("created"));
        // Milliseconds since 1970; a fraction counts as far as a date holds it.
        deploy.created = QDateTime::fromMSecsSinceEpoch(qRound64(created), Qt::UTC);
        const std::optional<QString> target = json.optionalText(item, QLatin1StringView("target"));
        // An absent target compares unequal, so such a deploy is not production.
        deploy.isProduction = target == QStringLiteral("production");
        // An inspector address that isn't one only leaves the deploy without its page.
        if (item.value(QLatin1StringView("inspectorUrl")).isString())
            deploy.url = JsonDecoder::webAddress(
                item.value(QLatin1StringView("inspectorUrl")).toString());
        else
            json.optionalText(item, QLatin1StringView("inspectorUrl"));
        // Commit and branch come from GitHub members alone; without them the deploy stays in the
        // list with both left empty.
        if (const std::optional<QJsonObject> meta =
                json.optionalObject(item, QLatin1StringView("meta"))) {
            if (const std::optional<QString> message =
                    json.optionalText(*meta, QLatin1StringView("githubCommitMessage")))
                deploy.commit = firstLine(*message);
            deploy.branch = json.optionalText(*meta, QLatin1StringView("githubCommitRef"));
        }
        deploys.append(deploy);
    }
    // Asked once after the loop: one malformed item rejects the whole answer, while an empty list
    // of deployments is a success.
    if (!json.ok())
        return FeedOutcome<QList<Deploy>>::undecodable();
    return FeedOutcome<QList<Deploy>>::success(deploys);
}

Vercel::State Vercel::state(const QString& apiText)
{
    const QString upper = apiText.toUpper();
    if (upper == QLatin1String("READY"))
        return State::ready;
    if (upper == QLatin1String("ERROR"))
        return State::error;
    if (upper == QLatin1String("CANCELED"))
        return State::canceled;
    // A deployment that is still initializing counts as queued.
    if (upper == QLatin1String("QUEUED") || upper == QLatin1String("INITIALIZING"))
        return State::queued;
    // "BUILDING" has no test of its own and arrives here together with texts not known above.
    return State::building;
}

QString Vercel::rawValue(State state)
{
    return names().name(state);
}

// Reads names written by rawValue, not the service's texts; those go through state.
std::optional<Vercel::State> Vercel::fromRawValue(const QString& name)
{
    return names().value(name);
}

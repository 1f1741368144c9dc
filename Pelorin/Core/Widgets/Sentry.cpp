/*
 * Turns a token into a snapshot of an organization's top unresolved issues through a chain of
 * callbacks. The organizations answer is decoded first, its first entry yields the issues address,
 * and that answer is decoded together with its hit count. Each step receives a FeedOutcome, and
 * the first failure skips the remaining steps and goes straight to `done`, retyped for Snapshot.
 * The parsing functions are static and touch no shared state, which matters because they run off
 * the main thread.
 */
#include "Pelorin/Core/Widgets/Sentry.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QUrlQuery>

WebOrigin Sentry::defaultOrigin()
{
    // This host is also the suffix that regional addresses are measured against in
    // `issuesAddress`.
    return WebOrigin::https(QStringLiteral("sentry.io"));
}

Sentry::Sentry(HttpClient& http, WebOrigin origin) : m_http(http), m_origin(std::move(origin)) {}

void Sentry::fetch(const QString& token, QObject* context, Done done) const
{
    const QByteArray authorization = "Bearer " + token.toUtf8();
    const HttpClient::Request organizations = ServiceRequest::keyed(
        "GET", m_origin.url(QStringLiteral("/api/0/organizations/")), authorization);
    // The callbacks capture copies and the client's pointer rather than `this`, so a fetch under
    // way doesn't depend on this object. The HttpClient itself must outlive the whole chain.
    HttpClient* http = &m_http;
    const WebOrigin origin = m_origin;
    ServiceRequest::load(
        *http, organizations, QStringLiteral("Sentry"),
        [http, origin, authorization, context,
         done = std::move(done)](const FeedOutcome<HttpClient::Response>& loaded) {
            if (!loaded.ok()) {
                done(loaded.failureAs<Snapshot>());
                return;
            }
            ServiceRequest::decode<Organization>(
                *loaded.value, context,
                [](const HttpClient::Response& answer) { return parseOrganizations(answer.body); },
                [http, origin, authorization, context,
                 done](const FeedOutcome<Organization>& organization) {
                    if (!organization.ok()) {
                        done(organization.failureAs<Snapshot>());
                        return;
                    }
                    // The address comes partly from the answer, so it is checked before the
                    // authorization is attached to a second request.
                    const FeedOutcome<QUrl> address = issuesAddress(*organization.value, origin);
                    if (!address.ok()) {
                        done(address.failureAs<Snapshot>());
                        return;
                    }
                    // `organization` is only a reference lent to this callback; the name is copied
                    // because it is needed after the second answer arrives.
                    const QString name = organization.value->name;
                    ServiceRequest::load(
                        *http, ServiceRequest::keyed("GET", *address.value, authorization),
                        QStringLiteral("Sentry"),
                        [context, name, done](const FeedOutcome<HttpClient::Response>& issues) {
                            if (!issues.ok()) {
                                done(issues.failureAs<Snapshot>());
                                return;
                            }
                            // The parse step runs on a worker thread, so it captures nothing but
                            // its own copy of the name.
                            ServiceRequest::decode<Snapshot>(
                                *issues.value, context,
                                [name](const HttpClient::Response& answer) {
                                    const FeedOutcome<QList<Issue>> top = parse(answer.body);
                                    if (!top.ok())
                                        return top.failureAs<Snapshot>();
                                    // The list holds at most the few issues asked for, so the
                                    // count comes from the header: "X-Hits: 137" with 5 issues
                                    // listed gives 137, and without the header the count is 5.
                                    return FeedOutcome<Snapshot>::success(Snapshot{
                                        name, total(answer.header("X-Hits"), top.value->size()),
                                        *top.value});
                                },
                                done);
                        });
                });
        });
}

FeedOutcome<Sentry::Organization> Sentry::parseOrganizations(const QByteArray& body)
{
    // Reads don't stop at the first problem; the decoder is asked once, after the loop, whether
    // everything held. A rejected entry therefore fails the whole answer, even if it comes after
    // the organization that would be used.
    JsonDecoder json(body);
    const QList<QJsonObject> items =
        json.objects(json.rootArray(), QLatin1StringView("organizations"));
    QList<Organization> organizations;
    for (const QJsonObject& item : items) {
        Organization organization;
        organization.slug = json.text(item, QLatin1StringView("slug"));
        organization.name = json.text(item, QLatin1StringView("name"));
        if (const std::optional<QJsonObject> links =
                json.optionalObject(item, QLatin1StringView("links")))
            organization.regionUrl = json.optionalText(*links, QLatin1StringView("regionUrl"));
        organizations.append(organization);
    }
    // Checked before emptiness, so that a body that can't be decoded isn't reported as an account
    // without organizations.
    if (!json.ok())
        return FeedOutcome<Organization>::undecodable();
    if (organizations.isEmpty())
        return FeedOutcome<Organization>::failure({QStringLiteral("No Sentry organization")});
    return FeedOutcome<Organization>::success(organizations.first());
}

FeedOutcome<QUrl> Sentry::issuesAddress(const Organization& organization, const WebOrigin& origin)
{
    const QUrl base = origin.url(QString());
    QString baseText = organization.regionUrl.value_or(base.toString(QUrl::FullyEncoded));
    // The path appended next starts with a slash, so the default origin's trailing one is dropped.
    // A regional address is used exactly as given.
    if (baseText.endsWith(u'/') && !organization.regionUrl)
        baseText.chop(1);
    const QString text = baseText + QStringLiteral("/api/0/organizations/") + organization.slug
                         + QStringLiteral("/issues/");
    // Strict mode makes a malformed slug or regional address invalid instead of letting QUrl
    // repair it into some other address.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return FeedOutcome<QUrl>::failure({QStringLiteral("Bad Sentry address")});
    // An empty regional address leaves no host: the request then fails on its way.
    if (!url.host().isEmpty()) {
        const QString host = url.host().toLower();
        // The leading dot makes the suffix match whole labels: with the origin sentry.io,
        // "us.sentry.io" passes and "notsentry.io" doesn't.
        const bool sameService = host == origin.host()
                                 || host.endsWith(QLatin1Char('.') + origin.host());
        // All three conditions must hold, because the request built from this address carries the
        // token: same scheme, a host of the service, and no user name or password in the address.
        if (url.scheme().toLower() != origin.scheme() || !sameService || !url.userInfo().isEmpty())
            return FeedOutcome<QUrl>::failure({QStringLiteral("Bad Sentry address")});
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("query"), QStringLiteral("is:unresolved"));
    query.addQueryItem(QStringLiteral("statsPeriod"), QStringLiteral("24h"));
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("freq"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("5"));
    // Set on the parsed URL after the checks, so QUrl does the encoding and the query plays no
    // part in judging the host.
    url.setQuery(query);
    return FeedOutcome<QUrl>::success(url);
}

FeedOutcome<QList<Sentry::Issue>> Sentry::parse(const QByteArray& body)
{
    JsonDecoder json(body);
    const QList<QJsonObject> items = json.objects(json.rootArray(), QLatin1StringView("issues"));
    QList<Issue> issues;
    for (const QJsonObject& item : items) {
        Issue issue;
        issue.id = json.text(item, QLatin1StringView("id"));
        issue.shortID = json.text(item, QLatin1StringView("shortId"));
        issue.title = json.text(item, QLatin1StringView("title"));
        const std::optional<QString> culprit = json.optionalText(item, QLatin1StringView("culprit"));
        // An empty culprit is stored as none, so readers need to test only one case.
        if (culprit && !culprit->isEmpty())
            issue.culprit = culprit;
        // The event count arrives as text and the user count as a number. Text such as "1532"
        // becomes 1532, and text that is no integer becomes 0 without failing the answer.
        issue.events =
            JsonDecoder::integerText(json.text(item, QLatin1StringView("count"))).value_or(0);
        issue.users = json.optionalInteger(item, QLatin1StringView("userCount")).value_or(0);
        issue.level = json.optionalText(item, QLatin1StringView("level"))
                          .value_or(QStringLiteral("error"));
        // An issue without a permalink stays in the list and merely has no address to open.
        if (const std::optional<QString> permalink =
                json.optionalText(item, QLatin1StringView("permalink")))
            issue.url = JsonDecoder::webAddress(*permalink);
        issues.append(issue);
    }
    // As with the organizations, one rejected issue discards the list; a partial one is never
    // returned. An empty list is a success.
    if (!json.ok())
        return FeedOutcome<QList<Issue>>::undecodable();
    return FeedOutcome<QList<Issue>>::success(issues);
}

qint64 Sentry::total(const QByteArray& hits, qint64 listed)
{
    return JsonDecoder::integerText(QString::fromLatin1(hits)).value_or(listed);
}

/*
 * Puts questions to a language model server on this machine over its HTTP chat interface.
 * `setServer` checks the address and starts `probe`, and a list of models in reply makes the model
 * available; otherwise the look is repeated with growing waits. A question goes from `respond`
 * through `chat` to `send`, which checks who owns a TCP server's listening socket, and on to
 * `transmit`, which carries it out under a time-out and a size bound. `m_generation` rises with
 * each new setting, so that callbacks begun under an earlier one can be told apart.
 */
#include "Pelorin/Platform/Linux/LocalServerLanguageModel.h"

#include "Pelorin/Platform/Linux/TcpListenerOwners.h"
#include "Pelorin/Platform/Log.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <utility>

#include <unistd.h>

PELORIN_LOGGING_CATEGORY(lcLanguageModel, "LanguageModel")

namespace {

using Schema = LanguageModel::Schema;
using Property = LanguageModel::Property;

// `text` as a JSON string, quotes included.
QByteArray quoted(const QString& text)
{
    // A JSON document holds only an object or an array at its top, so the string is wrapped in an
    // array and the brackets are cut off: ["a"] becomes "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray compact(const QJsonValue& value)
{
    // An object can be a document itself. Anything else, an array included, goes through the same
    // wrapping as in `quoted`: [["x","y"]] becomes ["x","y"].
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A JSON object whose members keep the order given: the model writes the properties of its
// answer in the order of the schema, so that order is part of the question.
QByteArray orderedObject(const QList<std::pair<QString, QByteArray>>& members)
{
    // Joined by hand because QJsonObject sorts its members by name. The names are quoted here, but
    // each value must already be JSON text.
    QByteArray text = "{";
    for (const auto& [name, value] : members) {
        if (text.size() > 1)
            text += ',';
        text += quoted(name) + ':' + value;
    }
    return text + '}';
}

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).isLoopback();
}

QString seconds(double value)
{
    // Three significant digits, without trailing zeros: 30 gives "30" and 2.5 gives "2.5".
    return QString::number(value, 'g', 3);
}

} // namespace

LocalServerLanguageModel::LocalServerLanguageModel(Clock& clock, QObject* parent)
    : LanguageModel(parent), m_clock(clock)
{
}

LocalServerLanguageModel::~LocalServerLanguageModel()
{
    // Requests still running end here without calling back.
    const QList<QNetworkReply*> replies =
        m_network ? m_network->findChildren<QNetworkReply*>() : QList<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        // Disconnected first, since ending a reply can emit its signals, which would reach a
        // half-destroyed model. Dropping the connections also frees the callbacks they hold.
        reply->disconnect(this);
        delete reply;
    }
    const QList<LocalHttpExchange*> exchanges =
        findChildren<LocalHttpExchange*>(Qt::FindDirectChildrenOnly);
    for (LocalHttpExchange* exchange : exchanges) {
        exchange->disconnect(this);
        delete exchange;
    }
}

// Everything learned about the former server is cleared before the new address is judged. A
// refused address therefore leaves `m_base` empty and the model unavailable, and `probeIfStale`
// then never looks for a server.
void LocalServerLanguageModel::setServer(const QString& address, const QString& modelName)
{
    // Callbacks of the former setting compare this number and drop out. That is why `m_probing`
    // can be cleared below while an old look is still under way: its callback returns before
    // touching the flag.
    ++m_generation;
    m_modelName = modelName.trimmed();
    m_serverModel.clear();
    m_base = QUrl();
    m_plain = LocalHttpExchange::Server();
    m_tcpAddresses.clear();
    m_tcpPort = 0;
    m_retry.reset();
    m_retryDelay = firstRetry;
    m_lastProbe.reset();
    m_probing = false;
    setAvailable(false);
    setProblem(QString());

    // A server on a Unix socket: "unix:" and the socket's absolute path; its interface under /v1.
    if (address.startsWith(QLatin1String("unix:"))) {
        // The 5 characters of "unix:" are cut off and the path is tidied: "unix:/run/a/../b.sock"
        // gives "/run/b.sock".
        const QString socketPath = QDir::cleanPath(address.mid(5));
        if (!QDir::isAbsolutePath(socketPath)) {
            qCWarning(lcLanguageModel).noquote()
                << QStringLiteral("The language model server address %1 is refused: a Unix "
                                  "socket is given by its absolute path")
                       .arg(Log::priv(address));
            return;
        }
        m_plain.socketPath = socketPath;
        // Only the path of this address is used for a request, "/v1/models" for example; the
        // connection itself goes to the socket. `m_tcpAddresses` stays empty, so `send` skips the
        // check of the listener's owner.
        m_base = QUrl(QStringLiteral("http://localhost/v1"));
        probe();
        return;
    }

    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The address may have a path, to which the request paths are appended, but no user name,
    // query or fragment.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || !isLoopback(url.host()) || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment()) {
        qCWarning(lcLanguageModel).noquote()
            << QStringLiteral("The language model server address %1 is refused: only http or "
                              "https on this machine's loopback address, or a Unix socket, is "
                              "used")
                   .arg(Log::priv(address));
        return;
    }
    QUrl base = url;
    QString path = base.path();
    // Request paths begin with a slash, so those at the end go: "/v1/" becomes "/v1", and the list
    // of models is then asked for at "/v1/models".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    base.setPath(path);
    m_base = base;
    const QString host = url.host();
    // A literal address stands for itself. The name stands for both the IPv4 and the IPv6 loopback
    // address, as a server may listen on either one.
    m_tcpAddresses = QHostAddress(host).isNull()
        ? QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost),
                              QHostAddress(QHostAddress::LocalHostIPv6)} // "localhost"
        : QList<QHostAddress>{QHostAddress(host)};
    // Without a port in the address the scheme's usual one holds: 80 for http, 443 for https.
    m_tcpPort = quint16(url.port(scheme == QLatin1String("http") ? 80 : 443));
    // Plain http is spoken here; https through Qt's network access.
    if (scheme == QLatin1String("http")) {
        // Filled in for http only: `transmit` takes an empty `m_plain` as the sign to go through
        // Qt's network access.
        m_plain.addresses = m_tcpAddresses;
        m_plain.port = m_tcpPort;
        m_plain.host = url.authority(QUrl::FullyEncoded).toLatin1();
    }
    probe();
}

// Asks the server for its models, one look at a time. A list in the reply makes the model
// available; a failed request and a reply of another form both plan the next look.
void LocalServerLanguageModel::probe()
{
    if (m_probing)
        return;
    // A look can start before the planned one is due, which it then replaces.
    m_retry.reset();
    m_probing = true;
    m_lastProbe = m_clock.uptime();
    const quint64 generation = m_generation;
    // The null body makes this a GET.
    send(QStringLiteral("/models"), QByteArray(), probeTimeout,
         [this, generation](const std::optional<QByteArray>& body, const QString& error) {
             if (generation != m_generation)
                 return; // the setting changed meanwhile
             m_probing = false;
             // A missing body and one that isn't JSON both give an empty document, so a single
             // test below covers every failure.
             const QJsonDocument document = body ? QJsonDocument::fromJson(*body) : QJsonDocument();
             const QJsonValue models = document.object().value(QStringLiteral("data"));
             if (!models.isArray()) {
                 // Said once, not at every look that follows.
                 if (m_retryDelay == firstRetry)
                     qCInfo(lcLanguageModel).noquote()
                         << QStringLiteral("No language model server at %1 (%2); verdicts come "
                                           "from the modes' lists and earlier verdicts only until "
                                           "one answers")
                                .arg(m_plain.socketPath.isEmpty()
                                         ? m_base.toString()
                                         : QStringLiteral("unix:") + m_plain.socketPath,
                                     body ? QStringLiteral("it doesn't list its models") : error);
                 // Comes after the message above, whose test reads `m_retryDelay` before this call
                 // doubles it.
                 probeAgainLater();
                 return;
             }
             // Used when the setting names no model. An empty list gives an empty id: the server
             // still counts as available, and `chatBody` then leaves the model out.
             m_serverModel =
                 models.toArray().first().toObject().value(QStringLiteral("id")).toString();
             m_retryDelay = firstRetry;
             setAvailable(true);
         });
}

void LocalServerLanguageModel::probeAgainLater()
{
    // Read before it is doubled, so the first wait is `firstRetry`, the next twice that, then four
    // times, until `longestRetry` caps it. A look that succeeds sets it back.
    const double delay = m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, longestRetry);
    m_retry = m_clock.after(delay, [this] { probe(); });
}

// Lets a question that found no server bring the next look forward instead of waiting for the
// timer. However often questions come, looks started this way are at least `freshProbe` apart.
void LocalServerLanguageModel::probeIfStale()
{
    if (m_available || m_probing || m_base.isEmpty())
        return;
    if (m_lastProbe && m_clock.uptime() - *m_lastProbe < freshProbe)
        return;
    probe();
}

void LocalServerLanguageModel::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged();
}

// Several requests can fail together when a server ends. Only the first gets past the test, so the
// search starts once, again from the shortest wait.
void LocalServerLanguageModel::serverGone()
{
    if (!m_available)
        return;
    qCInfo(lcLanguageModel) << "The language model server went away; looking for it again";
    setAvailable(false);
    m_retryDelay = firstRetry;
    probeAgainLater();
}

// Sends the instructions alone, since a null prompt adds no user message, and drops the answer.
// Without a server it may start a look, but the warming is not made up for later.
void LocalServerLanguageModel::prewarm(const QString& instructions)
{
    if (!m_available) {
        probeIfStale();
        return;
    }
    // One token after the instructions loads the model and keeps their reading for the
    // questions that start with them.
    const QByteArray body = chatBody(instructions, QString(), Options{true}, QByteArray(), 1);
    send(QStringLiteral("/chat/completions"), body, requestTimeout,
         [](const std::optional<QByteArray>&, const QString& error) {
             if (!error.isEmpty())
                 qCDebug(lcLanguageModel).noquote() << "Warming the model failed:" << error;
         });
}

void LocalServerLanguageModel::respond(const QString& instructions, const QString& prompt,
                                       const Schema& schema, const Options& options, Reply reply)
{
    // The schema goes out twice: here as the `response_format` and below as text in the
    // instructions. Whatever the server makes of either, `readAnswer` checks the answer itself.
    const QByteArray format =
        orderedObject({{QStringLiteral("type"), quoted(QStringLiteral("json_schema"))},
                       {QStringLiteral("json_schema"),
                        orderedObject({{QStringLiteral("name"), quoted(schema.name)},
                                       {QStringLiteral("strict"), "true"},
                                       {QStringLiteral("schema"), jsonSchema(schema)}})}});
    chat(instructions + QStringLiteral("\n\n") + schemaNote(schema), prompt, options, format,
         [schema, reply = std::move(reply)](const std::optional<QString>& text,
                                            const QString& error) {
             // The request is sent even without a callback; just its outcome is dropped.
             if (!reply)
                 return;
             if (!text) {
                 reply(std::nullopt, error);
                 return;
             }
             const std::optional<QJsonObject> content = readAnswer(*text, schema);
             if (!content)
                 reply(std::nullopt,
                       QStringLiteral("The model's answer doesn't match the form "
                                      "it was asked for"));
             else
                 reply(content, QString());
         });
}

void LocalServerLanguageModel::respond(const QString& instructions, const QString& prompt,
                                       const Options& options, TextReply reply)
{
    // The empty format leaves `response_format` out of the request, and the answer is passed on
    // unchecked as plain text.
    chat(instructions, prompt, options, QByteArray(),
         [reply = std::move(reply)](const std::optional<QString>& text, const QString& error) {
             if (reply)
                 reply(text, error);
         });
}

// Written with `orderedObject` throughout, so the properties keep the order of
// `schema.properties`. A choice between "yes" and "no", without a name or description, becomes
// {"type":"string","enum":["yes","no"]}.
QByteArray LocalServerLanguageModel::jsonSchema(const Schema& schema)
{
    QList<std::pair<QString, QByteArray>> properties;
    QJsonArray required;
    for (const Property& property : schema.properties) {
        QList<std::pair<QString, QByteArray>> members;
        if (property.kind == Property::Kind::choice && !property.choiceName.isEmpty())
            members.append({QStringLiteral("title"), quoted(property.choiceName)});
        members.append(
            {QStringLiteral("type"),
             quoted(property.kind == Property::Kind::boolean ? QStringLiteral("boolean")
                                                             : QStringLiteral("string"))});
        if (property.kind == Property::Kind::choice)
            members.append(
                {QStringLiteral("enum"), compact(QJsonArray::fromStringList(property.choices))});
        if (!property.description.isEmpty())
            members.append({QStringLiteral("description"), quoted(property.description)});
        properties.append({property.name, orderedObject(members)});
        // Each property is required, and further ones are ruled out below. `readAnswer` holds the
        // answer to the same two rules, so a change to one needs the other.
        required.append(property.name);
    }
    QList<std::pair<QString, QByteArray>> members{{QStringLiteral("title"), quoted(schema.name)}};
    if (!schema.description.isEmpty())
        members.append({QStringLiteral("description"), quoted(schema.description)});
    members.append({QStringLiteral("type"), quoted(QStringLiteral("object"))});
    members.append({QStringLiteral("properties"), orderedObject(properties)});
    members.append({QStringLiteral("required"), compact(required)});
    members.append({QStringLiteral("additionalProperties"), "false"});
    return orderedObject(members);
}

QString LocalServerLanguageModel::schemaNote(const Schema& schema)
{
    return QStringLiteral("Answer with one JSON object that matches this JSON schema:\n")
        + QString::fromUtf8(jsonSchema(schema));
}

// Accepts only text that is one JSON object as a whole: words before or after it make the parse
// fail. The members' order is not checked.
std::optional<QJsonObject> LocalServerLanguageModel::readAnswer(const QString& text,
                                                                const Schema& schema)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // The count and the look-up by name work together. For properties a and b, an answer with a, b
    // and c fails here with 3 against 2; one with a and c passes here, but the missing b is
    // undefined and fails its type test below.
    if (object.size() != schema.properties.size())
        return std::nullopt;
    for (const Property& property : schema.properties) {
        const QJsonValue value = object.value(property.name);
        switch (property.kind) {
        case Property::Kind::text:
            if (!value.isString())
                return std::nullopt;
            break;
        case Property::Kind::boolean:
            if (!value.isBool())
                return std::nullopt;
            break;
        case Property::Kind::choice:
            // The match is exact, letter case included: "Yes" is refused where the choice is
            // "yes".
            if (!value.isString() || !property.choices.contains(value.toString()))
                return std::nullopt;
            break;
        }
    }
    return object;
}

QByteArray LocalServerLanguageModel::chatBody(const QString& system, const QString& prompt,
                                              const Options& options,
                                              const QByteArray& responseFormat, int maxTokens) const
{
    QJsonArray messages{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                    {QStringLiteral("content"), system}}};
    // Null and empty differ here: an empty prompt that isn't null still adds a user message, with
    // empty content.
    if (!prompt.isNull())
        messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                    {QStringLiteral("content"), prompt}});
    QList<std::pair<QString, QByteArray>> members;
    // The name from the setting wins over the first model the server listed.
    const QString model = !m_modelName.isEmpty() ? m_modelName : m_serverModel;
    if (!model.isEmpty())
        members.append({QStringLiteral("model"), quoted(model)});
    members.append({QStringLiteral("messages"), compact(messages)});
    // Asks for the reply in one piece, because `chat` parses the body as a single JSON document.
    members.append({QStringLiteral("stream"), "false"});
    if (options.greedy)
        members.append({QStringLiteral("temperature"), "0"});
    // 0 means no limit is sent, which is what `chat` passes; `prewarm` passes 1.
    if (maxTokens > 0)
        members.append({QStringLiteral("max_tokens"), QByteArray::number(maxTokens)});
    if (!responseFormat.isEmpty())
        members.append({QStringLiteral("response_format"), responseFormat});
    return orderedObject(members);
}

void LocalServerLanguageModel::chat(
    const QString& system, const QString& prompt, const Options& options,
    const QByteArray& responseFormat,
    std::function<void(const std::optional<QString>&, const QString&)> done)
{
    // In this case `done` runs before `chat` returns, so a caller must be ready for its callback
    // at once. The question isn't kept for when a server turns up.
    if (!m_available) {
        probeIfStale();
        done(std::nullopt, QStringLiteral("No language model server is available"));
        return;
    }
    send(QStringLiteral("/chat/completions"), chatBody(system, prompt, options, responseFormat, 0),
         requestTimeout,
         [done = std::move(done)](const std::optional<QByteArray>& body, const QString& error) {
             if (!body) {
                 done(std::nullopt, error);
                 return;
             }
             // A step that is missing or of the wrong type gives an empty value, not an error, so
             // one test at the end covers them all. From
             // {"choices":[{"message":{"content":"hi"}}]} this takes "hi".
             const QJsonValue content = QJsonDocument::fromJson(*body)
                                            .object()
                                            .value(QStringLiteral("choices"))
                                            .toArray()
                                            .first()
                                            .toObject()
                                            .value(QStringLiteral("message"))
                                            .toObject()
                                            .value(QStringLiteral("content"));
             if (!content.isString())
                 done(std::nullopt,
                      QStringLiteral("The model server's reply is not a chat completion"));
             else
                 done(content.toString(), QString());
         });
}

QNetworkAccessManager& LocalServerLanguageModel::network()
{
    if (!m_network) {
        // Only a server on https is asked through here. Qt runs the connections of a network
        // access on a thread of its own for as long as it lives: made when a request needs it,
        // let go when none is under way. The server is asked seldom (a look every few minutes
        // while none answers, a question when the front window changes), so a thread would
        // mostly wait for nothing.
        m_network = std::make_unique<QNetworkAccessManager>();
        // Straight to the server on this machine, never through a proxy from the environment.
        m_network->setProxy(QNetworkProxy::NoProxy);
    }
    return *m_network;
}

// Must run once for each reply counted in `transmit`. The pointer is given up at once and the
// object deleted later, so a request made in between gets a new network access.
void LocalServerLanguageModel::requestEnded()
{
    if (--m_requestsUnderWay == 0 && m_network)
        m_network.release()->deleteLater(); // after the reply's own signal has returned
}

// Shares its signal with `setAvailable`, so listeners hear of a new problem even when the
// availability stays the same.
void LocalServerLanguageModel::setProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT availabilityChanged();
}

// For a TCP server the owner of the listening socket is looked up anew before each request, as
// another program may have taken the port since the last one. A Unix socket goes straight to
// `transmit`.
void LocalServerLanguageModel::send(const QString& path, const QByteArray& body, double timeout,
                                    Finished finished)
{
    if (m_tcpAddresses.isEmpty()) {
        transmit(path, body, timeout, std::move(finished));
        return;
    }
    using Owners = std::optional<QSet<quint32>>;
    // The look-up gets copies and no `this`, so it doesn't depend on the model's state while it
    // runs.
    const QString folder = socketTables;
    const QList<QHostAddress> addresses = m_tcpAddresses;
    const quint16 port = m_tcpPort;
    const quint64 generation = m_generation;
    m_ownerCheck.run<Owners>(
        [folder, addresses, port] { return TcpListenerOwners::read(folder, addresses, port); },
        this,
        [this, path, body, timeout, generation,
         finished = std::move(finished)](const Owners& owners) mutable {
            // The request was meant for the former server, so it isn't sent to the new one, but
            // its caller is still told.
            if (generation != m_generation) {
                finished(std::nullopt, QStringLiteral("The language model server was changed"));
                return;
            }
            const quint32 self = ::geteuid();
            bool foreign = false;
            // One other owner is enough: with the user's id 1000, the owners 1000 and 1001 count
            // as foreign. So does root, unless the program runs as root.
            for (const quint32 uid : owners.value_or(QSet<quint32>()))
                foreign = foreign || uid != self;
            if (!foreign) {
                // Nobody listens there, or only the user: the request finds out which.
                setProblem(QString());
                // The time-out starts in there, so the time the look-up took doesn't count against
                // it.
                transmit(path, body, timeout, std::move(finished));
                return;
            }
            const QString where = (m_tcpAddresses.size() == 1 ? m_tcpAddresses.first().toString()
                                                              : QStringLiteral("localhost"))
                + u':' + QString::number(m_tcpPort);
            // Said once while the problem lasts; the test must come before `setProblem` below
            // fills it in.
            if (m_problem.isEmpty())
                qCWarning(lcLanguageModel).noquote()
                    << QStringLiteral("The language model server at %1 belongs to another user "
                                      "of this computer: nothing is sent to it")
                           .arg(where);
            setAvailable(false);
            setProblem(tr("The model server at %1 belongs to another user of this computer: "
                          "Pelorin sends it nothing")
                           .arg(where));
            // When this was a look by `probe`, the failure plans the next one, so the server can
            // be used once the port has changed hands.
            finished(std::nullopt,
                     QStringLiteral("The language model server at %1 belongs to another user")
                         .arg(where));
        });
}

// Sends one request, by LocalHttpExchange or by Qt, and brings both ways to the same end in
// `deliver`. A time-out doesn't call back itself: it notes the reason and aborts, and the abort's
// own finished signal leads to `deliver`.
void LocalServerLanguageModel::transmit(const QString& path, const QByteArray& body, double timeout,
                                        Finished finished)
{
    // What one request keeps until its end. The connections to its reply or exchange own it
    // together, through the functions they hold.
    struct Pending {
        Clock::Handle timer;
        QString failure; // set when the request was ended on purpose
        Finished finished;
    };
    auto pending = std::make_shared<Pending>();
    pending->finished = std::move(finished);
    // The common end of both ways to the server: a whole reply, or none and why.
    const quint64 generation = m_generation;
    const auto deliver = [this, generation, pending](int status, bool connected,
                                                     const QByteArray& data, const QString& error) {
        pending->timer.reset();
        // Tested first because an aborted request can also end with status 0, and a slow server or
        // an oversized reply must not be taken for a server that has gone.
        if (!pending->failure.isEmpty()) {
            pending->finished(std::nullopt, pending->failure);
        } else if (status == 0) {
            // No connection at all: the server of this setting has gone away.
            if (!connected && generation == m_generation)
                serverGone();
            pending->finished(
                std::nullopt,
                QStringLiteral("The language model server can't be reached: %1").arg(error));
        } else if (status != 200) {
            // The server's own words, from {"error":{"message":"…"}}, cut to 200 characters.
            // Status 404 with the message "no such model" ends as "status 404: no such model";
            // without a message only the number is given.
            const QString message = QJsonDocument::fromJson(data)
                                        .object()
                                        .value(QStringLiteral("error"))
                                        .toObject()
                                        .value(QStringLiteral("message"))
                                        .toString()
                                        .left(200);
            pending->finished(
                std::nullopt,
                QStringLiteral("The language model server answered with status %1%2")
                    .arg(status)
                    .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message));
        } else {
            pending->finished(data, QString());
        }
    };
    const QString tooLarge = QStringLiteral("The language model server's reply is too large");

    std::function<void()> abort;
    if (!m_plain.socketPath.isEmpty() || !m_plain.addresses.isEmpty()) {
        auto* exchange =
            new LocalHttpExchange(m_plain, m_base.path() + path, body, maxReplySize, this);
        connect(exchange, &LocalHttpExchange::finished, this,
                [exchange, pending, deliver, tooLarge] {
                    exchange->deleteLater();
                    // An oversized reply ends the exchange with status 0. Noted as the failure, it
                    // is reported for what it is and not as a server out of reach.
                    if (exchange->tooLarge() && pending->failure.isEmpty())
                        pending->failure = tooLarge;
                    deliver(exchange->status(), exchange->connected(), exchange->body(),
                            exchange->errorString());
                });
        abort = [exchange] { exchange->abort(); };
    } else {
        QUrl url = m_base;
        url.setPath(m_base.path() + path);
        QNetworkRequest request(url);
        // A redirect is not followed, so the question goes to no other address. Its 3xx status
        // ends in `deliver` like any other that isn't 200.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        QNetworkReply* reply;
        if (body.isNull()) {
            reply = network().get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/json"));
            reply = network().post(request, body);
        }
        ++m_requestsUnderWay;
        // Qt's network thread reads no further ahead than this, and what came is taken here as
        // it comes, so the bound holds however fast the server writes.
        reply->setReadBufferSize(64 * 1024);
        auto received = std::make_shared<QByteArray>();
        const auto take = [reply, pending, tooLarge, received] {
            if (!pending->failure.isEmpty() || !reply->isOpen())
                return;
            // Counted before reading, so `received` never grows past `maxReplySize`; a reply of
            // exactly that size still passes.
            if (received->size() + reply->bytesAvailable() > maxReplySize) {
                // The reason has to be set before the abort, which emits `finished` and so leads
                // to `deliver`.
                pending->failure = tooLarge;
                reply->abort();
                return;
            }
            received->append(reply->readAll());
        };
        // A length declared too large ends the request before its body is read. A reply that
        // declares none is held to the bound by `take`.
        connect(reply, &QNetworkReply::metaDataChanged, this, [reply, pending, tooLarge] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (pending->failure.isEmpty() && length.isValid()
                && length.toLongLong() > maxReplySize) {
                pending->failure = tooLarge;
                reply->abort();
            }
        });
        connect(reply, &QIODevice::readyRead, this, take);
        connect(reply, &QNetworkReply::finished, this, [this, reply, deliver, take, received] {
            reply->deleteLater();
            // This may give up the network access, but that and the reply are both deleted later,
            // so the reply can still be read below.
            requestEnded();
            // An aborted reply is closed: nothing to read.
            take();
            // Only these two errors mean that nothing was reached. After others, such as a failed
            // TLS handshake, the request fails but the server stays available.
            const bool connected = reply->error() != QNetworkReply::ConnectionRefusedError
                && reply->error() != QNetworkReply::HostNotFoundError;
            // Without a reply from the server the attribute is missing and reads as 0, the same
            // sign LocalHttpExchange gives.
            deliver(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), connected,
                    *received, reply->errorString());
        });
        abort = [reply] { reply->abort(); };
    }
    // The time-out holds the request weakly: a request whose reply has gone (the model ended
    // while it was under way) goes with it instead of keeping itself alive through its timer.
    const std::weak_ptr<std::remove_reference_t<decltype(*pending)>> weak = pending;
    pending->timer = m_clock.after(timeout, [abort, weak, timeout] {
        const auto request = weak.lock();
        if (!request)
            return;
        // Set before `abort()`, so that `deliver` finds the time-out as the reason and doesn't
        // report an unreachable server.
        request->failure = QStringLiteral("The language model server didn't answer within %1 s")
                               .arg(seconds(timeout));
        abort();
    });
}

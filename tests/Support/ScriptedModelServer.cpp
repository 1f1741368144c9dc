/*
 * Plays a chat model over HTTP, on TCP and Unix sockets alike: both kinds of connection end up in
 * `serve`, which gathers bytes per socket, records a request once it is whole and picks its
 * answer. Tests queue steps beforehand, and chat requests take them from the front in order. Model
 * lists and one-token requests are handled without touching that queue. Sending an answer also
 * closes its connection.
 */
#include "Support/ScriptedModelServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTcpSocket>

QJsonObject ScriptedModelServer::Request::json() const
{
    // A body that isn't a JSON object gives an empty object, so lookups in it yield defaults
    // instead of failing.
    return QJsonDocument::fromJson(body).object();
}

ScriptedModelServer::ScriptedModelServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the loop goes on until none is
        // left.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            accept(socket);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer is keyed by the socket's address. Left behind, it could be picked up
                // by a later socket that is created at the same address.
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
    connect(&m_socketServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_socketServer.nextPendingConnection()) {
            accept(socket);
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

bool ScriptedModelServer::listenOnSocket(const QString& path)
{
    return m_socketServer.listen(path);
}

void ScriptedModelServer::accept(QIODevice* socket)
{
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { serve(socket); });
}

bool ScriptedModelServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString ScriptedModelServer::address() const
{
    // The port is known only once `listen` has succeeded, above all when it was asked for as 0.
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort());
}

void ScriptedModelServer::answer(const QString& content)
{
    const QJsonObject completion{
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                {QStringLiteral("finish_reason"), QStringLiteral("stop")},
                                {QStringLiteral("message"),
                                 QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                             {QStringLiteral("content"), content}}}}}}};
    reply(200, QJsonDocument(completion).toJson(QJsonDocument::Compact));
}

void ScriptedModelServer::reply(int status, const QByteArray& body, const QByteArray& headers)
{
    m_script.append({Step::Kind::reply, status, body, headers});
}

void ScriptedModelServer::stall()
{
    m_script.append({Step::Kind::stall, 0, {}, {}});
}

void ScriptedModelServer::hangUp()
{
    m_script.append({Step::Kind::hangUp, 0, {}, {}});
}

QList<ScriptedModelServer::Request> ScriptedModelServer::chats() const
{
    QList<Request> found;
    for (const Request& request : requests) {
        if (request.path == QLatin1String("/v1/chat/completions"))
            found.append(request);
    }
    return found;
}

void ScriptedModelServer::serve(QIODevice* socket)
{
    // Creates an empty buffer on the socket's first data. A request can arrive in pieces, so each
    // call adds to the buffer and parses it again from its start until the request is whole.
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = QString::fromLatin1(requestLine.value(1));
    // Starts behind the request line. Splitting at the line feed leaves a carriage return on each
    // line, which the trimming takes off: "Host: a" is stored as "host" with the value "a".
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the length of the blank-line marker. With `headEnd` at 100 and a length of 20, the
    // request is whole at 124 bytes.
    if (buffer.size() < headEnd + 4 + length)
        return; // the body is still on its way
    request.body = buffer.mid(headEnd + 4, length);
    // Takes out this request alone and keeps what follows it. `buffer` must not be used further
    // down, since closing the socket can remove its entry from `m_pending`.
    buffer.remove(0, headEnd + 4 + length);
    // Recorded before an answer is chosen, so requests that stall, are hung up on or get a 404 are
    // listed too.
    requests.append(request);

    if (request.method == "GET" && request.path == QLatin1String("/v1/models")) {
        if (stallModels)
            return;
        if (models.isEmpty()) {
            send(socket, 404, "{\"error\":{\"message\":\"not found\"}}");
            return;
        }
        QJsonArray data;
        for (const QString& id : models)
            data.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("object"), QStringLiteral("model")}});
        send(socket, 200,
             QJsonDocument(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")},
                                       {QStringLiteral("data"), data}})
                 .toJson(QJsonDocument::Compact));
        return;
    }
    const bool chat =
        request.method == "POST" && request.path == QLatin1String("/v1/chat/completions");
    // A missing or non-numeric `max_tokens` reads as 0 and goes on to the script. This test has to
    // come before `takeFirst`, or a warm-up would use up the step meant for the real chat.
    if (chat && request.json().value(QStringLiteral("max_tokens")).toInt() == 1) {
        send(socket, 200, R"({"choices":[{"message":{"role":"assistant","content":""}}]})");
        return;
    }
    // Also keeps `takeFirst` from running on an empty list, which it doesn't allow.
    if (!chat || m_script.isEmpty()) {
        send(socket, 404, "{\"error\":{\"message\":\"nothing scripted\"}}");
        return;
    }
    const Step step = m_script.takeFirst();
    switch (step.kind) {
    case Step::Kind::reply:
        send(socket, step.status, step.body, step.headers);
        break;
    case Step::Kind::stall:
        // Nothing is written or closed, so the client keeps waiting; the step is used up all the
        // same.
        break;
    case Step::Kind::hangUp:
        close(socket, true);
        break;
    }
}

void ScriptedModelServer::send(QIODevice* socket, int status, const QByteArray& body,
                               const QByteArray& headers)
{
    // `headers` is pasted in as it is, so each line in it must bring its own "\r\n".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
        + " Scripted\r\nContent-Type: application/json\r\nConnection: close\r\n" + headers;
    // A body with a transfer encoding carries its own framing, and a length beside it would
    // contradict that. The comparison is made in lower case because header names may be written
    // either way.
    if (!headers.toLower().contains("transfer-encoding:"))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket->write(head + "\r\n" + body);
    close(socket, false);
}

void ScriptedModelServer::close(QIODevice* socket, bool abruptly)
{
    // The two socket classes share no base class with these calls, hence the casts. The gentle
    // close sends what is still waiting to be written, while `abort` drops it.
    if (auto* tcp = qobject_cast<QTcpSocket*>(socket)) {
        if (abruptly)
            tcp->abort();
        else
            tcp->disconnectFromHost();
    } else if (auto* local = qobject_cast<QLocalSocket*>(socket)) {
        if (abruptly)
            local->abort();
        else
            local->disconnectFromServer();
    }
}

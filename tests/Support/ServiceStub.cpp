/*
 * Answers HTTP requests on the loopback address from a table keyed by method and path. `route`
 * fills the table; `serve` collects bytes per socket, records each whole request that is within
 * the limit, and looks up its answer. A route isn't used up by a request, so it can answer many.
 */
#include "Support/ServiceStub.h"

#include <QSet>
#include <QTcpSocket>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

ServiceStub::ServiceStub()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

ServiceStub::~ServiceStub()
{
    // Connections still open (a stalled route's) end here, while what they report to is whole.
    QSet<QTcpSocket*> sockets;
    // Accepted sockets are children of the listening server. The set makes sure that a socket
    // found by both searches is deleted just once.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>() + findChildren<QTcpSocket*>())
        sockets.insert(socket);
    for (QTcpSocket* socket : std::as_const(sockets)) {
        // Has to come before `abort`, which emits `disconnected`: the handler would otherwise
        // schedule a second deletion of a socket that is deleted right below.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_server.close();
}

bool ServiceStub::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl ServiceStub::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ServiceStub::route(const QByteArray& method, const QString& path, const Answer& answer)
{
    // Keys look like "GET /items". Routing the same method and path again replaces the earlier
    // answer.
    m_routes.insert(method + ' ' + path.toUtf8(), answer);
}

void ServiceStub::serve(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    // Head and body together may reach 1 MiB (1048576 bytes); beyond that the connection is
    // dropped and the request isn't recorded.
    if (buffer.size() > (1 << 20)) {
        socket->abort();
        return;
    }
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    // Splits a target such as "/items?page=2" into the path "/items", which the lookup uses, and
    // the query "page=2", which is only recorded.
    const QUrl target(QString::fromLatin1(first.value(1)));
    request.path = target.path();
    request.query = target.query(QUrl::FullyEncoded);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // Without the header the value is empty and reads as 0, so the request is whole at its blank
    // line.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    // With the limit at 200, the 201st whole request is cut off without an answer or a record.
    if (requests.size() >= maxRequests) {
        socket->abort();
        return;
    }
    requests.append(request);

    const Answer answer = m_routes.value(request.method + ' ' + request.path.toUtf8(),
                                         Answer{404, "{}", {}, false});
    // The request is already recorded, so a test can see that it came. The socket stays open until
    // the client leaves or the destructor ends it.
    if (answer.stall)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status)
                     + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                     + "\r\nConnection: close\r\n";
    for (const auto& header : answer.headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "\r\n" + answer.body;
    socket->write(out);
    socket->disconnectFromHost();
}

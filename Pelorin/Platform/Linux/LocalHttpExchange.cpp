#include "Pelorin/Platform/Linux/LocalHttpExchange.h"

#include <QList>
#include <QLocalSocket>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace {

// Room for the reply's header lines beside its body.
constexpr qint64 headRoom = 64 * 1024;

// The value of header `name` (lower case) in the header lines of a reply; null when absent.
QByteArray header(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name)
            return lines[i].mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Drops a connection at once, whichever kind it is.
void abortSocket(QIODevice* socket)
{
    if (auto* local = qobject_cast<QLocalSocket*>(socket))
        local->abort();
    else if (auto* tcp = qobject_cast<QTcpSocket*>(socket))
        tcp->abort();
}

} // namespace

LocalHttpExchange::LocalHttpExchange(const Server& server, const QString& target,
                                     const QByteArray& body, qint64 maxReplySize, QObject* parent)
    : QObject(parent), m_server(server), m_maxReplySize(maxReplySize)
{
    const QByteArray host = m_server.host.isEmpty() ? QByteArray("localhost") : m_server.host;
    m_request = (body.isNull() ? "GET " : "POST ") + target.toUtf8() + " HTTP/1.1\r\nHost: " + host
        + "\r\nAccept: application/json\r\nConnection: close\r\n";
    if (!body.isNull())
        m_request += "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
    m_request += "\r\n" + body;

    // From the main loop: a server that isn't there fails at once, and its end must reach the
    // caller, who connects to `finished` after this returns.
    connectNextLater();
}

LocalHttpExchange::~LocalHttpExchange()
{
    // The socket goes with this object; nothing of it reaches a half-destroyed exchange.
    if (m_socket)
        m_socket->disconnect(this);
}

void LocalHttpExchange::connectNextLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_done)
                connectNext();
        },
        Qt::QueuedConnection);
}

void LocalHttpExchange::connectNext()
{
    if (m_socket) {
        m_socket->disconnect(this);
        abortSocket(m_socket);
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    const auto connected = [this] {
        m_connected = true;
        m_socket->write(m_request);
    };
    if (!m_server.socketPath.isEmpty()) {
        auto* socket = new QLocalSocket(this);
        socket->setReadBufferSize(headRoom);
        m_socket = socket;
        connect(socket, &QLocalSocket::connected, this, connected);
        connect(socket, &QLocalSocket::readyRead, this, &LocalHttpExchange::read);
        connect(socket, &QLocalSocket::disconnected, this, &LocalHttpExchange::closed);
        connect(socket, &QLocalSocket::errorOccurred, this,
                [this, socket](QLocalSocket::LocalSocketError error) {
                    if (error != QLocalSocket::PeerClosedError)
                        failed(socket->errorString(), false);
                });
        socket->connectToServer(m_server.socketPath);
        return;
    }
    if (m_nextAddress >= m_server.addresses.size()) {
        finish(QStringLiteral("No address to connect to"));
        return;
    }
    auto* socket = new QTcpSocket(this);
    socket->setReadBufferSize(headRoom);
    m_socket = socket;
    // Straight to the server on this machine, never through a proxy from the environment.
    socket->setProxy(QNetworkProxy::NoProxy);
    connect(socket, &QTcpSocket::connected, this, connected);
    connect(socket, &QTcpSocket::readyRead, this, &LocalHttpExchange::read);
    connect(socket, &QTcpSocket::disconnected, this, &LocalHttpExchange::closed);
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError error) {
                if (error != QAbstractSocket::RemoteHostClosedError)
                    failed(socket->errorString(), true);
            });
    socket->connectToHost(m_server.addresses.at(m_nextAddress++), m_server.port);
}

void LocalHttpExchange::abort()
{
    finish(QStringLiteral("Aborted"));
}

void LocalHttpExchange::read()
{
    // What came past the bound (and the room for the header lines) is never read in.
    m_received += m_socket->read(m_maxReplySize + headRoom + 1 - m_received.size());
    if (m_received.size() > m_maxReplySize + headRoom || declaresTooMuch()) {
        m_tooLarge = true;
        finish(QStringLiteral("The reply is too large"));
        return;
    }
    if (parse(m_received, false, m_status, m_body))
        finishWhole();
}

bool LocalHttpExchange::declaresTooMuch() const
{
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    bool ok = false;
    const qint64 length =
        header(m_received.left(headEnd).split('\n'), "content-length").toLongLong(&ok);
    return ok && length > m_maxReplySize;
}

void LocalHttpExchange::closed()
{
    m_received += m_socket->read(m_maxReplySize + headRoom + 1 - m_received.size());
    if (m_received.size() > m_maxReplySize + headRoom) {
        m_tooLarge = true;
        finish(QStringLiteral("The reply is too large"));
        return;
    }
    if (parse(m_received, true, m_status, m_body))
        finishWhole();
    else
        finish(QStringLiteral("The connection closed before the whole reply came"));
}

void LocalHttpExchange::finishWhole()
{
    // Up to the limit with the header lines it was cut off at; the body itself is held to it.
    if (m_body.size() > m_maxReplySize) {
        m_tooLarge = true;
        finish(QStringLiteral("The reply is too large"));
        return;
    }
    finish(QString());
}

void LocalHttpExchange::failed(const QString& error, bool mayTryNext)
{
    // A name such as "localhost" stands for more than one address: the next is tried while none
    // has taken the connection yet.
    if (mayTryNext && !m_connected && m_nextAddress < m_server.addresses.size()) {
        // Not from within the failing socket's own signal.
        m_socket->disconnect(this);
        connectNextLater();
        return;
    }
    finish(error);
}

void LocalHttpExchange::finish(const QString& error)
{
    if (m_done)
        return;
    m_done = true;
    m_error = error;
    if (!error.isEmpty()) {
        m_status = 0;
        m_body.clear();
    }
    if (m_socket) {
        m_socket->disconnect(this);
        abortSocket(m_socket);
    }
    Q_EMIT finished();
}

bool LocalHttpExchange::parse(const QByteArray& data, bool closed, int& status, QByteArray& body)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool isNumber = false;
    const int code = statusLine.value(1).toInt(&isNumber);
    if (!statusLine.value(0).startsWith("HTTP/1.") || !isNumber)
        return false;
    const QByteArray rest = data.mid(headEnd + 4);

    QByteArray content;
    if (header(lines, "transfer-encoding").toLower() == "chunked") {
        qsizetype at = 0;
        for (;;) {
            const qsizetype lineEnd = rest.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qint64 size =
                rest.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return false;
            at = lineEnd + 2;
            if (size == 0)
                break;
            // A size past what came (however large it claims to be) waits for more.
            if (size > rest.size() - at || rest.size() - at - size < 2)
                return false;
            content += rest.mid(at, size);
            at += size + 2;
        }
    } else if (const QByteArray length = header(lines, "content-length"); !length.isNull()) {
        bool ok = false;
        const qint64 size = length.toLongLong(&ok);
        if (!ok || size < 0 || rest.size() < size)
            return false;
        content = rest.left(size);
    } else {
        if (!closed)
            return false; // the reply ends with the connection
        content = rest;
    }
    status = code;
    body = content;
    return true;
}

/*
 * Sends one HTTP request over a local socket and gathers the reply until it parses as whole. The
 * constructor builds the request, wires the socket's signals and queues the connect. Received
 * bytes pile up in `m_received`, which is parsed again from its start on each arrival and once
 * more at disconnection. Success, socket errors, an oversized reply and an abort all end in
 * `finish()`, where only the first outcome counts.
 */
#include "Pelorin/Platform/Linux/UnixSocketHttpExchange.h"

#include <QList>
#include <QLocalSocket>

namespace {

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

} // namespace

UnixSocketHttpExchange::UnixSocketHttpExchange(const QString& socketPath, const QString& target,
                                               const QByteArray& body, qint64 maxReplySize,
                                               QObject* parent)
    : QObject(parent), m_socket(new QLocalSocket(this)), m_maxReplySize(maxReplySize)
{
    QByteArray request = (body.isNull() ? "GET " : "POST ") + target.toUtf8()
        + " HTTP/1.1\r\nHost: localhost\r\nAccept: application/json\r\nConnection: close\r\n";
    // Null and empty differ: an empty, non-null body still goes out as a POST, with a
    // Content-Length of 0.
    if (!body.isNull())
        request += "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;

    connect(m_socket, &QLocalSocket::connected, this,
            [this, request] { m_socket->write(request); });
    connect(m_socket, &QLocalSocket::readyRead, this, &UnixSocketHttpExchange::read);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        m_received += m_socket->readAll();
        if (parse(m_received, true, m_status, m_body))
            finish(QString());
        else
            finish(QStringLiteral("The connection closed before the whole reply came"));
    });
    connect(m_socket, &QLocalSocket::errorOccurred, this,
            [this](QLocalSocket::LocalSocketError error) {
                // A close by the peer is left to the `disconnected` handler, since it may be what
                // completes a reply without length.
                if (error != QLocalSocket::PeerClosedError)
                    finish(m_socket->errorString());
            });
    // From the main loop: a socket that isn't there fails at once, and its end must reach the
    // caller, who connects to `finished` after this returns.
    QMetaObject::invokeMethod(
        this,
        [this, socketPath] {
            // An abort may come before this queued call runs; the socket must then stay
            // unconnected.
            if (!m_done)
                m_socket->connectToServer(socketPath);
        },
        Qt::QueuedConnection);
}

UnixSocketHttpExchange::~UnixSocketHttpExchange()
{
    // The socket goes with this object; nothing of it reaches a half-destroyed exchange.
    m_socket->disconnect(this);
}

void UnixSocketHttpExchange::abort()
{
    finish(QStringLiteral("Aborted"));
}

void UnixSocketHttpExchange::read()
{
    m_received += m_socket->readAll();
    if (m_received.size() > m_maxReplySize + 64 * 1024) {
        // Set before `finish()`, whose signal may have a slot that reads it at once.
        m_tooLarge = true;
        finish(QStringLiteral("The reply is too large"));
        return;
    }
    if (parse(m_received, false, m_status, m_body))
        finish(QString());
}

void UnixSocketHttpExchange::finish(const QString& error)
{
    if (m_done)
        return;
    m_done = true;
    m_error = error;
    if (!error.isEmpty()) {
        m_status = 0;
        m_body.clear();
    }
    // Disconnected before the abort, or the `disconnected` handler could parse again and overwrite
    // the status and body just settled.
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT finished();
}

// Malformed data gives false just as incomplete data does, and the outputs are then left
// untouched.
bool UnixSocketHttpExchange::parse(const QByteArray& data, bool closed, int& status,
                                   QByteArray& body)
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
        // With "5\r\nhello\r\n0\r\n\r\n", the first size line ends at 1, the data starts at 3, and
        // 3 + 5 + 2 moves `at` to 10, where the zero size ends the loop.
        for (;;) {
            const qsizetype lineEnd = rest.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // Sizes are hexadecimal and anything after ';' is dropped: "1a;x=1" gives 26.
            const qint64 size =
                rest.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return false;
            at = lineEnd + 2;
            if (size == 0)
                break;
            if (rest.size() < at + size + 2)
                return false;
            content += rest.mid(at, size);
            at += size + 2;
        }
    } else if (const QByteArray length = header(lines, "content-length"); !length.isNull()) {
        bool ok = false;
        const qint64 size = length.toLongLong(&ok);
        if (!ok || size < 0 || rest.size() < size)
            return false;
        // Bytes beyond the stated length are ignored.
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

#include "PageServer.h"

#include <QStringList>
#include <QTcpSocket>

PageServer::PageServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool PageServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl PageServer::url(const QString& path) const
{
    return url(QStringLiteral("127.0.0.1"), path);
}

QUrl PageServer::url(const QString& host, const QString& path) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path));
}

void PageServer::setPage(const QString& path, const QByteArray& body)
{
    m_pages.insert(path, body);
}

void PageServer::stall(const QString& path)
{
    m_stalled.append(path);
}

qsizetype PageServer::find(const QString& path, const QString& query, qsizetype from) const
{
    for (qsizetype i = from; i < requests.size(); ++i) {
        if (requests[i].path() == path && (query.isEmpty() || requests[i].query() == query))
            return i;
    }
    return -1;
}

QString PageServer::describe() const
{
    QStringList lines;
    for (const QUrl& request : requests)
        lines.append(request.toString());
    return lines.join(QLatin1Char('\n'));
}

void PageServer::serve(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    m_pending.remove(socket);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    requests.append(target);
    if (m_stalled.contains(target.path()))
        return; // the socket stays open, unanswered

    const auto page = m_pages.constFind(target.path());
    const QByteArray status = page != m_pages.cend() ? "200 OK" : "204 No Content";
    const QByteArray body = page != m_pages.cend() ? *page : QByteArray();
    socket->write("HTTP/1.0 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n"
                  + "Cache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

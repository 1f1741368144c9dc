#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP/1.0 server on the loopback interface for pages a test's browser loads. It answers
// the pages it was given with 200 OK and every other request with 204 No Content (the pages'
// reports), and records every request's path and query.
class PageServer : public QObject {
public:
    PageServer();

    bool listen();
    // The address of `path` here, by 127.0.0.1.
    QUrl url(const QString& path) const;
    // The address of `path` here, by `host` (a name the browser maps to 127.0.0.1).
    QUrl url(const QString& host, const QString& path) const;

    // Serves `body` as the HTML page at `path`.
    void setPage(const QString& path, const QByteArray& body);
    // Records requests for `path` and never answers them, so a page that asks for it never
    // finishes loading.
    void stall(const QString& path);

    // The position of the first request for `path` (with `query`, when given) at or after `from`;
    // -1 when there is none yet.
    qsizetype find(const QString& path, const QString& query = {}, qsizetype from = 0) const;
    // The requests so far, one a line.
    QString describe() const;

    QList<QUrl> requests;

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QString, QByteArray> m_pages;
    QList<QString> m_stalled;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A web service's stand-in on 127.0.0.1 for tests: answers each request by its method and path
// with what the test scripted (status, headers, body), or never (a stalled route), and records
// every request with its headers. Bounded: it answers at most `maxRequests` requests and closes
// every connection after its answer.
class ServiceStub : public QObject {
public:
    struct Request {
        QByteArray method;
        QString path;
        QString query;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Never answered: the connection stays open and silent.
        bool stall = false;
    };

    ServiceStub();
    ~ServiceStub() override;

    bool listen();
    // "http://127.0.0.1:<port>".
    QUrl origin() const;
    quint16 port() const { return m_server.serverPort(); }

    // Answers `method` requests for `path` (the query is ignored) with `answer`.
    void route(const QByteArray& method, const QString& path, const Answer& answer);
    // Requests for which no route exists get 404.

    // The requests so far, oldest first.
    QList<Request> requests;
    int maxRequests = 200;

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QByteArray, Answer> m_routes;
};

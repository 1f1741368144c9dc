#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QIODevice;

// One HTTP/1.1 request and its reply with a server on this machine: on a Unix socket, or on a
// TCP port of a loopback address, in plain text. It needs none of Qt's network access (whose
// thread and code a resting program would otherwise keep for a look every few minutes). The
// request asks the server to close the connection after its reply; the reply may carry a length,
// come in chunks, or end with the connection. `finished` is emitted once, never before the
// constructor returns, also after `abort()`.
class LocalHttpExchange final : public QObject {
    Q_OBJECT
public:
    // Where the server listens.
    struct Server {
        QString socketPath;            // a Unix socket; empty for a TCP port
        QList<QHostAddress> addresses; // tried in turn until one takes the connection
        quint16 port = 0;
        QByteArray host; // the request's Host line: the name and port the server was given by
    };

    // A null `body` sends a GET, any other a POST of JSON. A reply larger than `maxReplySize`
    // ends the exchange with `tooLarge()` set.
    LocalHttpExchange(const Server& server, const QString& target, const QByteArray& body,
                      qint64 maxReplySize, QObject* parent = nullptr);
    ~LocalHttpExchange() override;

    // Ends the exchange now, as failed.
    void abort();

    // The reply's status, 0 when no whole reply came; its body; what went wrong.
    int status() const { return m_status; }
    QByteArray body() const { return m_body; }
    QString errorString() const { return m_error; }
    bool tooLarge() const { return m_tooLarge; }
    // Whether a connection to the server was made.
    bool connected() const { return m_connected; }

    // The status and body of a whole reply in `data`; false while it is not whole yet. With
    // `closed` the connection has ended, which ends a reply without length.
    static bool parse(const QByteArray& data, bool closed, int& status, QByteArray& body);

Q_SIGNALS:
    void finished();

private:
    void connectNext();
    void connectNextLater(); // from the main loop
    void read();
    bool declaresTooMuch() const;
    void closed();
    void finishWhole(); // a whole reply came
    void failed(const QString& error, bool mayTryNext);
    void finish(const QString& error);

    Server m_server;
    QByteArray m_request;
    QIODevice* m_socket = nullptr;
    qsizetype m_nextAddress = 0;
    QByteArray m_received;
    qint64 m_maxReplySize;
    int m_status = 0;
    QByteArray m_body;
    QString m_error;
    bool m_connected = false;
    bool m_tooLarge = false;
    bool m_done = false;
};

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalSocket;

// One HTTP/1.1 request and its reply over a Unix socket, for servers that listen on one instead
// of a TCP port. The request asks the server to close the connection after its reply; the reply
// may carry a length, come in chunks, or end with the connection. `finished` is emitted once, never
// before the constructor returns, also after `abort()`.
class UnixSocketHttpExchange final : public QObject {
    Q_OBJECT
public:
    // A null `body` sends a GET, any other a POST of JSON. A reply larger than `maxReplySize`
    // ends the exchange with `tooLarge()` set.
    UnixSocketHttpExchange(const QString& socketPath, const QString& target, const QByteArray& body,
                           qint64 maxReplySize, QObject* parent = nullptr);
    ~UnixSocketHttpExchange() override;

    // Ends the exchange now, as failed.
    void abort();

    // The reply's status, 0 when no whole reply came; its body; what went wrong.
    int status() const { return m_status; }
    QByteArray body() const { return m_body; }
    QString errorString() const { return m_error; }
    bool tooLarge() const { return m_tooLarge; }

    // The status and body of a whole reply in `data`; false while it is not whole yet. With
    // `closed` the connection has ended, which ends a reply without length.
    static bool parse(const QByteArray& data, bool closed, int& status, QByteArray& body);

Q_SIGNALS:
    void finished();

private:
    void read();
    void finish(const QString& error);

    QLocalSocket* m_socket;
    QByteArray m_received;
    qint64 m_maxReplySize;
    int m_status = 0;
    QByteArray m_body;
    QString m_error;
    bool m_tooLarge = false;
    bool m_done = false;
};

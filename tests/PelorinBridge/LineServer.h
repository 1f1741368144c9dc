#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A stand-in for Pelorin's socket in the host's tests: one Unix stream socket listening at a path,
// one client at a time, newline-ended lines. Every wait has a deadline; nothing sleeps.
class LineServer {
public:
    explicit LineServer(QString path);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    // Listens at the path, replacing a stale socket file.
    bool listen();
    // Stops listening, drops the client and removes the socket file.
    void close();

    // Waits for the next client, dropping the current one.
    bool accept(int timeoutMs = 5000);
    // Whether a client is waiting to be accepted, without waiting.
    bool hasPendingClient() const;
    // Drops the current client.
    void dropClient();

    // The next line from the client, without its newline; nothing when the client ended the
    // connection or the deadline passed.
    std::optional<QByteArray> readLine(int timeoutMs = 5000);
    // True when the client ends the connection before the deadline; what it sent first stays in
    // unread().
    bool waitForEnd(int timeoutMs = 5000);
    // Bytes received from the current client and not yet returned by readLine().
    QByteArray unread() const { return m_pending; }

    bool write(const QByteArray& bytes);

private:
    // Reads once from the client; false at the end of its stream or the deadline.
    bool readSome(int timeoutMs, bool* ended);

    QString m_path;
    int m_listener = -1;
    int m_client = -1;
    QByteArray m_pending;
};

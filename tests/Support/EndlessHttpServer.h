#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

// An HTTP server on a loopback port that answers every connection with an answer that never
// ends, written from a thread of its own as fast as the client takes it: in chunks, after a
// declared length far too large, or with neither (until the connection closes). It counts what
// it could hand to the connection, and stops at `cap` bytes in any case. With `first`, the first
// connection is given that, whole, as an ordinary answer.
class EndlessHttpServer {
public:
    enum class Framing { chunked, declaredLength, untilClose };

    explicit EndlessHttpServer(Framing framing, qint64 cap = qint64(256) << 20,
                               const QByteArray& first = {});
    ~EndlessHttpServer();
    EndlessHttpServer(const EndlessHttpServer&) = delete;
    EndlessHttpServer& operator=(const EndlessHttpServer&) = delete;

    // 0 when it couldn't listen.
    quint16 port() const { return m_port; }
    // Bytes of the body handed to the connection so far.
    qint64 written() const { return m_written; }

private:
    void run();
    void serve(int connection);

    static constexpr int blockSize = 64 * 1024;

    Framing m_framing;
    qint64 m_cap;
    QByteArray m_head;
    // The first connection's whole answer, when there is one.
    QByteArray m_first;
    // A block of the body, framed.
    QByteArray m_piece;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

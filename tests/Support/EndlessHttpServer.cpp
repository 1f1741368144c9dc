/*
 * Serves HTTP on loopback from one background thread, one connection at a time. The constructor
 * prepares the bytes, opens the listener and starts `run()`, which passes each accepted connection
 * to `serve()`. Waits last at most 100 ms, so both loops soon see `m_stop` when the destructor
 * sets it.
 */
#include "Support/EndlessHttpServer.h"

#include <QByteArray>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

EndlessHttpServer::EndlessHttpServer(Framing framing, qint64 cap, const QByteArray& first)
    : m_framing(framing), m_cap(cap)
{
    // Tests for null, not empty: an empty but non-null `first` still makes a whole answer, with
    // Content-Length 0.
    if (!first.isNull())
        m_first = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(first.size()) + "\r\nConnection: close\r\n\r\n" + first;
    // What is sent is made here, once, and sent from where it stands: the server runs in the
    // process whose memory is measured, and takes nothing more while it serves.
    m_head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // No closing zero-size chunk is ever sent, and the declared 1 GiB is four times the default
    // cap, so with that cap neither body reaches its end.
    if (m_framing == Framing::chunked)
        m_head += "Transfer-Encoding: chunked\r\n";
    else if (m_framing == Framing::declaredLength)
        m_head += "Content-Length: 1073741824\r\n";
    m_head += "Connection: close\r\n\r\n";
    const QByteArray block(blockSize, ' ');
    m_piece = block;
    // A chunk starts with its size in hex: 65536 bytes give "10000".
    if (m_framing == Framing::chunked)
        m_piece = QByteArray::number(blockSize, 16) + "\r\n" + block + "\r\n";
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left 0, so the system picks a free one and `getsockname` reads it back. On
    // failure no thread starts and `port()` stays 0.
    if (m_listener < 0
        || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 4) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

EndlessHttpServer::~EndlessHttpServer()
{
    // The join comes before the close, so the thread never polls a closed descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void EndlessHttpServer::run()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serve(connection);
        ::close(connection);
    }
}

void EndlessHttpServer::serve(int connection)
{
    // The request, up to its blank line, kept only as far as that blank line needs.
    char buffer[4096];
    // The last four bytes carry over between reads, so a blank line split across two of them is
    // still found.
    char tail[4] = {};
    bool ended = false;
    while (!ended && !m_stop) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got && !ended; ++i) {
            std::memmove(tail, tail + 1, 3);
            tail[3] = buffer[i];
            ended = std::memcmp(tail, "\r\n\r\n", 4) == 0;
        }
    }

    const bool ordinary = !m_first.isEmpty();
    const QByteArray* pending = ordinary ? &m_first : &m_head;
    qsizetype at = 0;
    // `m_written` adds up over all connections; once it reaches the cap, later ones are closed
    // unanswered.
    while (!m_stop && m_written < m_cap) {
        // Cleared only once fully sent; if the client leaves earlier, the next connection gets it.
        if (at == pending->size() && ordinary) {
            m_first.clear();
            return;
        }
        if (at == pending->size()) {
            pending = &m_piece;
            at = 0;
            m_written += blockSize;
        }
        pollfd writable{connection, POLLOUT, 0};
        if (::poll(&writable, 1, 100) <= 0)
            continue;
        if (writable.revents & (POLLERR | POLLHUP))
            return;
        // MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE, which would end the test
        // process.
        const ssize_t sent = ::send(connection, pending->constData() + at,
                                    size_t(pending->size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        at += sent;
    }
}

#include "Support/EndlessHttpServer.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

EndlessHttpServer::EndlessHttpServer(Framing framing, qint64 cap) : m_framing(framing), m_cap(cap)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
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
    // The request, up to its blank line.
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && !m_stop) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got <= 0)
            return;
        request.append(buffer, got);
    }
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    if (m_framing == Framing::chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (m_framing == Framing::declaredLength)
        head += "Content-Length: 1073741824\r\n";
    head += "Connection: close\r\n\r\n";
    const QByteArray block(64 * 1024, ' ');
    QByteArray piece = block;
    if (m_framing == Framing::chunked)
        piece = QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n";

    QByteArray pending = head;
    while (!m_stop && m_written < m_cap) {
        if (pending.isEmpty()) {
            pending = piece;
            m_written += block.size();
        }
        pollfd writable{connection, POLLOUT, 0};
        if (::poll(&writable, 1, 100) <= 0)
            continue;
        if (writable.revents & (POLLERR | POLLHUP))
            return;
        const ssize_t sent =
            ::send(connection, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        pending.remove(0, sent);
    }
}

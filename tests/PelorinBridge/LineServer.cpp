/*
 * Implements a one-client Unix socket server on two descriptors, where -1 stands for none.
 * readLine() and waitForEnd() both collect bytes through readSome() into one buffer, which
 * dropClient() empties so that nothing carries over to the next connection. Waits for input go
 * through waitReadable(). listen() has to succeed before accept(), and accept() before reading or
 * writing.
 */
#include "LineServer.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// An interrupted poll starts again with only the time that is left. A closed peer counts as
// readable too; the read that follows then reports the end.
bool waitReadable(int fd, const QDeadlineTimer& deadline)
{
    while (true) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

} // namespace

LineServer::LineServer(QString path) : m_path(std::move(path)) {}

LineServer::~LineServer()
{
    close();
}

bool LineServer::listen()
{
    close();
    // bind() fails when the path already exists, even if nobody listens there any more.
    QFile::remove(m_path);
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal size is refused as well, to keep room for the terminating zero that the cleared
    // address provides.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0) {
        close();
        return false;
    }
    return true;
}

void LineServer::close()
{
    dropClient();
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
        QFile::remove(m_path);
    }
}

bool LineServer::accept(int timeoutMs)
{
    dropClient();
    if (m_listener < 0 || !waitReadable(m_listener, QDeadlineTimer(timeoutMs)))
        return false;
    m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    return m_client >= 0;
}

bool LineServer::hasPendingClient() const
{
    return m_listener >= 0 && waitReadable(m_listener, QDeadlineTimer(0));
}

void LineServer::dropClient()
{
    if (m_client >= 0) {
        ::close(m_client);
        m_client = -1;
    }
    m_pending.clear();
}

bool LineServer::readSome(int timeoutMs, bool* ended)
{
    *ended = false;
    if (m_client < 0 || !waitReadable(m_client, QDeadlineTimer(timeoutMs)))
        return false;
    char chunk[65536];
    const ssize_t got = ::read(m_client, chunk, sizeof chunk);
    // A read error counts as the end of the connection, just like a read of zero bytes.
    if (got <= 0) {
        *ended = true;
        return false;
    }
    m_pending.append(chunk, got);
    return true;
}

std::optional<QByteArray> LineServer::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Look in the buffer first, since one read can bring several lines: with "a\nb" pending,
        // this returns "a" and keeps "b".
        const qsizetype newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            const QByteArray line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            return line;
        }
        bool ended;
        if (!readSome(int(deadline.remainingTime()), &ended))
            return std::nullopt;
    }
}

bool LineServer::waitForEnd(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        bool ended;
        if (!readSome(int(deadline.remainingTime()), &ended))
            return ended;
    }
}

bool LineServer::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (m_client >= 0 && done < bytes.size()) {
        // send() may take only part of the bytes. MSG_NOSIGNAL makes a vanished client an error
        // instead of a signal that would end the test.
        const ssize_t written =
            ::send(m_client, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return m_client >= 0;
}

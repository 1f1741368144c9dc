/*
 * Carries bytes over a connected socket from the event loop. Incoming chunks are emitted as they
 * are read; outgoing bytes queue in m_unsent, and flush() sends what the socket takes. An end of
 * stream, an error or too much unsent data leads to close(), after which writes are ignored.
 */
#include "Pelorin/Platform/Linux/UnixSocketConnection.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

UnixSocketConnection::UnixSocketConnection(int fd, QObject* parent)
    : LocalConnection(parent), m_fd(fd)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && length == sizeof(credentials))
        m_peer = Peer{credentials.pid, credentials.uid};

    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &UnixSocketConnection::readSome);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // An idle socket is nearly always writable, so this notifier would fire constantly if left on
    // with nothing to send.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &UnixSocketConnection::flush);
}

UnixSocketConnection::~UnixSocketConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void UnixSocketConnection::write(const QByteArray& bytes)
{
    if (m_fd < 0 || bytes.isEmpty())
        return;
    if (m_unsent.size() + bytes.size() > maxUnsent) {
        close();
        return;
    }
    m_unsent.append(bytes);
    // An enabled notifier means earlier bytes are still waiting for room, and it will call flush()
    // itself.
    if (!m_writeNotifier->isEnabled())
        flush();
}

void UnixSocketConnection::close()
{
    if (m_fd < 0)
        return;
    for (QSocketNotifier* notifier : {m_readNotifier, m_writeNotifier}) {
        // Disabled before the descriptor is closed, because its number may soon belong to another
        // file.
        notifier->setEnabled(false);
        notifier->deleteLater(); // close() may run inside one of their signals
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_unsent.clear();
    // From the event loop, so that whoever called close() or is handling a receive finishes
    // first.
    QMetaObject::invokeMethod(this, &UnixSocketConnection::closed, Qt::QueuedConnection);
}

void UnixSocketConnection::readSome()
{
    char chunk[maxReceive];
    for (;;) {
        const ssize_t count = ::read(m_fd, chunk, sizeof(chunk));
        if (count > 0) {
            Q_EMIT received(QByteArray(chunk, count));
            return; // the notifier comes back for the rest
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        close(); // the end of the stream, or an error
        return;
    }
}

void UnixSocketConnection::flush()
{
    qsizetype offset = 0;
    while (offset < m_unsent.size()) {
        // MSG_NOSIGNAL turns a write to a vanished peer into an error instead of a SIGPIPE that
        // could end the process.
        const ssize_t count = ::send(m_fd, m_unsent.constData() + offset,
                                     size_t(m_unsent.size() - offset), MSG_NOSIGNAL);
        if (count > 0) {
            offset += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        close(); // the peer is gone
        return;
    }
    // If 600 of 1000 bytes went out, the other 400 stay queued and the notifier is turned on for
    // them.
    m_unsent.remove(0, offset);
    m_writeNotifier->setEnabled(!m_unsent.isEmpty());
}

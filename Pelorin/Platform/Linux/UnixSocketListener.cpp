#include "Pelorin/Platform/Linux/UnixSocketListener.h"

#include "Pelorin/Platform/Linux/UnixSocketConnection.h"
#include "Pelorin/Platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

PELORIN_LOGGING_CATEGORY(lcListener, "UnixSocketListener")

namespace {

// The folder must be a real folder (not a link) of this user that no one else may enter.
bool folderIsPrivate(const QByteArray& folder)
{
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Whether something listens on the socket at `address`: a connection is taken, or waits for
// room in the queue. Only a refusal tells that no one does.
bool someoneListens(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return true;
    int result = 0;
    do {
        result = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    const bool refused = result != 0 && (errno == ECONNREFUSED || errno == ENOENT);
    ::close(probe);
    return !refused;
}

} // namespace

UnixSocketListener::UnixSocketListener(QObject* parent) : LocalListener(parent) {}

UnixSocketListener::~UnixSocketListener()
{
    stop();
    // The socket goes with the listener, unless another has taken its place since.
    if (!m_path.isEmpty()) {
        struct stat info {};
        if (::lstat(m_path.constData(), &info) == 0 && S_ISSOCK(info.st_mode)
            && info.st_dev == m_device && info.st_ino == m_inode)
            ::unlink(m_path.constData());
    }
}

bool UnixSocketListener::listen(const QString& path)
{
    stop();

    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (file.isEmpty() || file.size() >= qsizetype(sizeof(address.sun_path))
        || file.contains('\0')) {
        qCWarning(lcListener) << "The socket path doesn't fit a socket address";
        return false;
    }
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));

    if (!folderIsPrivate(QFile::encodeName(QFileInfo(path).path()))) {
        qCWarning(lcListener) << "The socket's folder isn't private to this user; not listening";
        return false;
    }

    // A socket left by an earlier run that ended without removing it is removed; one where
    // another run listens, or anything else at the path, is left alone.
    struct stat info {};
    if (::lstat(file.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
            qCWarning(lcListener) << "Something else lies at the socket's path; not listening";
            return false;
        }
        if (someoneListens(address)) {
            qCWarning(lcListener) << "Another process listens at the socket's path; not listening";
            return false;
        }
        ::unlink(file.constData());
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Bound inside the private folder, then narrowed to the owner before anyone may connect
    // (the umask is process-wide, so it isn't touched).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(file.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        qCWarning(lcListener) << "Couldn't listen:" << std::strerror(errno);
        ::close(fd);
        return false;
    }

    m_fd = fd;
    m_path = file;
    if (::lstat(file.constData(), &info) == 0) {
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
    m_spare = openSpare();
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSocketListener::acceptPending);
    return true;
}

void UnixSocketListener::acceptPending()
{
    while (m_fd >= 0) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if ((errno == EMFILE || errno == ENFILE) && refuseOne())
                continue;
            return; // EAGAIN: the notifier comes back with the next connection
        }
        Q_EMIT connected(new UnixSocketConnection(fd));
    }
}

// Out of descriptors, a waiting connection would wake the loop again at once, for as long as it
// waits. Free the spare descriptor, take the connection with it and end it: the peer sees the end
// and connects again later.
bool UnixSocketListener::refuseOne()
{
    if (m_spare < 0)
        return false;
    ::close(m_spare);
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        qCWarning(lcListener) << "Out of file descriptors; ended a new connection";
        ::close(fd);
    }
    m_spare = openSpare();
    return fd >= 0;
}

void UnixSocketListener::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_spare >= 0) {
        ::close(m_spare);
        m_spare = -1;
    }
}

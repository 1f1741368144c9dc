/*
 * Keeps a connection to Pelorin's socket and moves messages both ways over it. The socket thread
 * loops through connecting, introducing, reading and closing, while forward() writes from the main
 * thread. m_lock guards the shared descriptor, the last tab report and the stop flag; the blocking
 * read runs outside it, so writers aren't held up. A failed send or stop() ends that read by
 * shutting the socket down.
 */
#include "PelorinBridge/Link.h"

#include "PelorinBridge/LineSplitter.h"
#include "PelorinBridge/NativeMessageWriter.h"
#include "PelorinBridge/TabReport.h"
#include "PelorinBridge/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <sys/socket.h>
#include <unistd.h>

Link::Link(std::optional<sockaddr_un> address, std::string hello, NativeMessageWriter& out)
    : m_address(address), m_hello(std::move(hello)), m_out(out)
{
}

void Link::forward(std::string message)
{
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const bool isTab = TabReport::matches(message);
    std::lock_guard lock(m_lock);
    if (m_fd >= 0 && !sendAll({message, "\n"}, m_fd)) {
        // The socket thread, blocked in its read, now sees the end of the stream; it alone closes
        // the descriptor, so its number can't be reused under a writer.
        ::shutdown(m_fd, SHUT_RDWR);
        m_fd = -1;
    }
    // Kept even if the send failed, so that the next connection starts with it.
    if (isTab)
        m_lastTab = std::move(message);
}

void Link::socketLoop()
{
    do {
        const int fd = connect();
        // In a do-while, `continue` jumps to the condition, so a failed attempt waits in pause()
        // too.
        if (fd < 0)
            continue;
        introduce(fd);
        relay(fd);
        end(fd);
    } while (pause());
}

void Link::stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
    }
    m_wake.notify_all();
}

bool Link::isOwnUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

std::string Link::helloLine(const std::vector<int>& pids)
{
    std::string line = R"({"type":"hello","pids":[)";
    for (std::size_t i = 0; i < pids.size(); ++i) {
        if (i > 0)
            line += ',';
        line += std::to_string(pids[i]);
    }
    return line + "]}";
}

int Link::connect()
{
    if (!m_address)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const auto* address = reinterpret_cast<const sockaddr*>(&*m_address);
    if (::connect(fd, address, sizeof *m_address) != 0 || !peerCheck(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Link::introduce(int fd)
{
    std::lock_guard lock(m_lock);
    // stop() may have run before m_fd was set and found nothing to shut down; shutting down here
    // makes the coming read end.
    if (m_stopping) {
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    m_fd = fd;
    // Sent under the lock that publishes m_fd, so forward() can't put a message ahead of the
    // hello.
    const bool sent =
        m_lastTab ? sendAll({m_hello, "\n", *m_lastTab, "\n"}, fd) : sendAll({m_hello, "\n"}, fd);
    if (!sent) {
        ::shutdown(fd, SHUT_RDWR);
        m_fd = -1;
    }
}

void Link::relay(int fd)
{
    LineSplitter lines;
    const auto toBrowser = [this](std::string_view line) { m_out.write(line); };
    char chunk[4096];
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        if (!lines.feed(std::string_view(chunk, std::size_t(got)), toBrowser))
            return;
    }
}

void Link::end(int fd)
{
    std::lock_guard lock(m_lock);
    // m_fd is already -1 if a send failed. Closing under the lock keeps forward() and stop() from
    // using a closed descriptor.
    if (m_fd == fd)
        m_fd = -1;
    ::close(fd);
}

bool Link::pause()
{
    std::unique_lock lock(m_lock);
    return !m_wake.wait_for(lock, retryDelay, [this] { return m_stopping; });
}

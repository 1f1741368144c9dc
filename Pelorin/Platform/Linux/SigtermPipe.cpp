#include "Pelorin/Platform/Linux/SigtermPipe.h"

#include "Pelorin/Platform/Log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

PELORIN_LOGGING_CATEGORY(lcSigterm, "Termination")

namespace {

std::atomic<int> writeEnd{-1};
int readEnd = -1;

extern "C" void onSigterm(int)
{
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

SigtermPipe::SigtermPipe(QObject* parent) : TerminationSignal(parent)
{
    if (readEnd >= 0) {
        qCWarning(lcSigterm) << "SIGTERM is already handled";
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSigterm) << "no pipe for SIGTERM:" << strerror(errno);
        return;
    }
    readEnd = fds[0];
    writeEnd.store(fds[1]);

    struct sigaction action = {};
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        qCWarning(lcSigterm) << "SIGTERM handler not installed:" << strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        readEnd = -1;
        writeEnd.store(-1);
        return;
    }
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SigtermPipe::drain);
}

SigtermPipe::~SigtermPipe()
{
    if (!m_notifier)
        return;
    // Back to the default: a SIGTERM from now on ends the process at once.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    const int fd = writeEnd.exchange(-1);
    ::close(fd);
    ::close(readEnd);
    readEnd = -1;
}

void SigtermPipe::drain()
{
    char buffer[64];
    while (::read(readEnd, buffer, sizeof buffer) > 0) {
    }
    Q_EMIT requested();
}

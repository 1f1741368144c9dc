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

// Sets the default action for `signal`; only async-signal-safe calls.
void restoreDefault(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// The main loop did not end the process within the grace time of a SIGTERM: it ends now, as the
// default action of that SIGTERM would have ended it.
extern "C" void onGraceOver(int)
{
    restoreDefault(SIGTERM);
    ::raise(SIGTERM);
}

extern "C" void onSigterm(int)
{
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    // The quit runs on the main loop; should that loop be stuck, the timer ends the process.
    // A later SIGTERM does not put the end off: a running timer is left as it is.
    if (const unsigned left = ::alarm(SigtermPipe::graceSeconds); left != 0)
        ::alarm(left);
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

    struct sigaction grace = {};
    grace.sa_handler = onGraceOver;
    sigemptyset(&grace.sa_mask);
    grace.sa_flags = SA_RESTART;
    struct sigaction action = {};
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGALRM, &grace, nullptr) != 0 || ::sigaction(SIGTERM, &action, nullptr) != 0) {
        qCWarning(lcSigterm) << "SIGTERM handler not installed:" << strerror(errno);
        restoreDefault(SIGALRM);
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
    // Back to the default: a SIGTERM from now on ends the process at once. The grace timer of
    // a SIGTERM already taken keeps running, and its handler stays: the end it promised holds.
    restoreDefault(SIGTERM);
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

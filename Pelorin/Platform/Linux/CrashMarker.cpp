#include "Pelorin/Platform/Linux/CrashMarker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Filled in before the handlers are installed, only read inside them.
char g_path[4096];
char g_heading[256];

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (bad memory access)";
    case SIGBUS:
        return "SIGBUS (bad memory access)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    default:
        return "a fatal signal";
    }
}

void writeText(int fd, const char* text)
{
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void onFatalSignal(int signal)
{
    // Only async-signal-safe calls from here on; backtrace() is primed at install time so that
    // it loads nothing now.
    const int fd = open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        writeText(fd, g_heading);
        writeText(fd, "Ended by ");
        writeText(fd, signalName(signal));
        writeText(fd, "\n\nBacktrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // End as the signal would have ended the process.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

bool CrashMarker::install(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
    const QString name = QStringLiteral("Pelorin-%1-%2.ips")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral(
                                      "yyyy-MM-dd-HHmmss")))
                             .arg(QCoreApplication::applicationPid());
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
    const QByteArray heading =
        QStringLiteral("Pelorin, process %1, started %2\n")
            .arg(QString::number(QCoreApplication::applicationPid()),
                 QDateTime::currentDateTime().toString(Qt::ISODate))
            .toUtf8();
    if (path.size() >= qsizetype(sizeof g_path) || heading.size() >= qsizetype(sizeof g_heading))
        return false;
    memcpy(g_path, path.constData(), size_t(path.size()) + 1);
    memcpy(g_heading, heading.constData(), size_t(heading.size()) + 1);

    // The first backtrace loads the unwinder; done here, not in the handler.
    void* frame[1];
    (void)backtrace(frame, 1);

    // On a stack of its own, so that a stack overflow still leaves a report.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

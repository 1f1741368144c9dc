/*
 * Starts helper programs and collects the window ids they print, with one 10 s deadline for both
 * the start and the ready line, and keeps each program that started until stopAll() or the
 * destructor kills it.
 */
#include "TestWindowLauncher.h"

#include <QDeadlineTimer>

TestWindowLauncher::~TestWindowLauncher()
{
    stopAll();
}

std::optional<TestWindowLauncher::Launched>
TestWindowLauncher::start(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment)
{
    const QDeadlineTimer deadline(10000);
    auto* process = new QProcess;
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(int(deadline.remainingTime()))) {
        delete process;
        return std::nullopt;
    }
    // Listed before the wait below, so a program that starts but never gets ready is still killed
    // by stopAll().
    m_processes.append(process);
    // The program prints "window <index> <id>" for each window, then "ready".
    QByteArray output;
    while (!output.contains("ready\n")) {
        if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
        // Output can arrive in pieces, so it is gathered until the whole ready line is there.
        output += process->readAllStandardOutput();
    }
    Launched launched{process, {}};
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts.at(0) == "window")
            launched.windows.append(parts.at(2).toUInt());
    }
    return launched;
}

void TestWindowLauncher::stopAll()
{
    for (QProcess* process : std::as_const(m_processes)) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    m_processes.clear();
}

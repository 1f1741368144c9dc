#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"

#include "Pelorin/Platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <signal.h>
#include <unistd.h>

PELORIN_LOGGING_CATEGORY(lcTools, "ToolRunner")

struct ProcessGroupToolRunner::Run {
    QThread* thread = nullptr;
    // Set when the runner goes: the tool is killed at once.
    std::atomic<bool> stop{false};
};

namespace {

// How often a waiting thread looks at the time limit and the stop flag.
constexpr int sliceMilliseconds = 50;

void signalGroup(qint64 pid, int signal)
{
    if (pid > 0)
        ::kill(-pid_t(pid), signal);
}

std::optional<QString> runBlocking(const QString& path, const QStringList& arguments,
                                   std::optional<double> timeout, const std::atomic<bool>& stop)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own group, so the time limit reaches whatever it starts too. Qt runs this in a child
    // that borrows a small stack of this thread's (vfork): a first call that still has to look
    // its function up (lazy binding) can overrun it, so the program binds its calls at load.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return std::nullopt;
    const qint64 pid = process.processId();

    QDeadlineTimer limit(QDeadlineTimer::Forever);
    if (timeout)
        limit.setRemainingTime(qint64(std::ceil(std::max(0.0, *timeout) * 1000)));
    std::optional<QDeadlineTimer> grace;
    // The output is taken as it comes, a pipe's worth at a time, up to the bound. Past it the
    // output is cut: the tool's group is ended as at the time limit, and what still comes while
    // it ends is dropped unkept. Reading on would cost a core for as long as the tool writes.
    QByteArray output;
    bool cut = false;
    const auto take = [&process, &output, &cut] {
        if (cut)
            return;
        const QByteArray piece = process.readAllStandardOutput();
        if (piece.size() > ToolRunner::outputBound - output.size()) {
            cut = true;
            process.closeReadChannel(QProcess::StandardOutput);
            return;
        }
        output.append(piece);
    };
    while (process.state() != QProcess::NotRunning) {
        QElapsedTimer waited;
        waited.start();
        // A tool that closed its output answers at once: it is then looked at every slice.
        const bool woke = cut ? process.waitForFinished(sliceMilliseconds)
                              : process.waitForReadyRead(sliceMilliseconds);
        if (!woke && waited.elapsed() < sliceMilliseconds / 2
            && process.state() != QProcess::NotRunning)
            QThread::msleep(sliceMilliseconds);
        take();
        if (stop) {
            signalGroup(pid, SIGKILL);
        } else if (!grace && (cut || limit.hasExpired())) {
            signalGroup(pid, SIGTERM);
            grace = QDeadlineTimer(ProcessGroupToolRunner::graceMilliseconds);
        } else if (grace && grace->hasExpired()) {
            signalGroup(pid, SIGKILL);
        }
    }
    take();
    if (grace || cut)
        signalGroup(pid, SIGKILL); // what the tool started and left behind
    if (cut) {
        qCWarning(lcTools).noquote()
            << "The output of" << Log::priv(path) << "passed" << ToolRunner::outputBound
            << "bytes: it was cut there and the tool ended";
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(output);
}

} // namespace

ProcessGroupToolRunner::ProcessGroupToolRunner() = default;

std::optional<QString> ProcessGroupToolRunner::runAndWait(const QString& path,
                                                          const QStringList& arguments,
                                                          std::optional<double> timeout)
{
    static const std::atomic<bool> never{false};
    return runBlocking(path, arguments, timeout, never);
}

ProcessGroupToolRunner::~ProcessGroupToolRunner()
{
    QList<std::shared_ptr<Run>> runs;
    {
        QMutexLocker lock(&m_mutex);
        runs = m_runs;
    }
    for (const auto& run : std::as_const(runs))
        run->stop = true;
    for (const auto& run : std::as_const(runs)) {
        run->thread->wait();
        delete run->thread;
    }
}

void ProcessGroupToolRunner::runTool(const QString& path, const QStringList& arguments,
                                     std::optional<double> timeout, QObject* context, Reply reply)
{
    auto run = std::make_shared<Run>();
    const QPointer<QObject> guard(context);
    std::weak_ptr<Run> weak = run;
    run->thread = QThread::create([this, path, arguments, timeout, guard, reply, weak] {
        const std::shared_ptr<Run> self = weak.lock();
        static const std::atomic<bool> gone{true};
        const std::optional<QString> output =
            runBlocking(path, arguments, timeout, self ? self->stop : gone);
        if (guard) {
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, reply, output] {
                    if (guard && reply)
                        reply(output);
                },
                Qt::QueuedConnection);
        }
        if (self && !self->stop) {
            // Done: the runner forgets it, and the thread object goes once its thread ended.
            QMutexLocker lock(&m_mutex);
            m_runs.removeOne(self);
            QObject::connect(self->thread, &QThread::finished, self->thread, &QObject::deleteLater);
        }
    });
    run->thread->setObjectName(QStringLiteral("app.pelorin.tool"));
    {
        QMutexLocker lock(&m_mutex);
        m_runs.append(run);
    }
    run->thread->start();
}

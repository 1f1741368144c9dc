/*
 * Runs a PulseAudio daemon as a child process and talks to it through short pactl runs. The folder
 * ties the parts together: start() puts the socket, the log and the daemon's home there, address()
 * builds the server string from it, and environment() hands that string to pactl() and other
 * clients. start() has to succeed before pactl() or ask() can get an answer, and the destructor
 * ends the daemon through stop().
 */
#include "SoundServerDaemon.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

SoundServerDaemon::SoundServerDaemon(QString folder, QProcessEnvironment base)
    : m_folder(std::move(folder)), m_base(std::move(base))
{
}

std::unique_ptr<SoundServerDaemon> SoundServerDaemon::startForThisProcess(const QString& folder,
                                                                         QString& error)
{
    for (const QString& tool : {QStringLiteral("pulseaudio"), QStringLiteral("pactl")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            error = QStringLiteral("%1 is missing: run scripts/setup").arg(tool);
            return nullptr;
        }
    }
    auto daemon = std::make_unique<SoundServerDaemon>(folder, QProcessEnvironment::systemEnvironment());
    if (!daemon->start()) {
        // Read before the return destroys the daemon object, which also stops a process that
        // started but never answered.
        error = daemon->log();
        return nullptr;
    }
    // Set only once the daemon answers, so a failed start leaves this process's variable as it
    // was.
    qputenv("PULSE_SERVER", daemon->address().toUtf8());
    return daemon;
}

SoundServerDaemon::~SoundServerDaemon()
{
    stop();
}

QString SoundServerDaemon::address() const
{
    return QStringLiteral("unix:") + m_folder + QStringLiteral("/native");
}

QProcessEnvironment SoundServerDaemon::environment() const
{
    QProcessEnvironment environment = m_base;
    environment.insert(QStringLiteral("PULSE_SERVER"), address());
    return environment;
}

bool SoundServerDaemon::start()
{
    const QString runtime = m_folder + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment server = m_base;
    server.insert(QStringLiteral("HOME"), m_folder);
    server.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    server.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder + QStringLiteral("/config"));
    // The base environment may name another server; the daemon is the server here, so it doesn't
    // inherit that address.
    server.remove(QStringLiteral("PULSE_SERVER"));
    m_daemon.setProcessEnvironment(server);
    const QString logFile = m_folder + QStringLiteral("/pulseaudio.log");
    m_daemon.setStandardOutputFile(logFile);
    // Both channels share one file, so this one appends rather than truncating what the other
    // opened.
    m_daemon.setStandardErrorFile(logFile, QIODevice::Append);
    // Without daemonizing, the server stays the direct child that stop() can terminate and wait
    // for. The idle time of -1 keeps it up while no client is connected, and logging to stderr
    // brings its messages into the log file.
    m_daemon.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                        + m_folder + QStringLiteral("/native"),
                    QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers"),
                    QStringLiteral("-L"), QStringLiteral("module-null-source source_name=mic")});
    if (!m_daemon.waitForStarted(5000))
        return false;
    // A started process may not have its socket ready yet, so pactl is polled; ask() turns each
    // failed try into empty text, which just means another round. The default source is set last
    // because it needs a server that answers.
    return QTest::qWaitFor(
               [&] { return ask({QStringLiteral("info")}).contains(QLatin1String("Server Name")); },
               10000)
        && pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}).has_value();
}

void SoundServerDaemon::stop()
{
    // Covers a daemon that never started and a second call, such as an explicit stop() followed by
    // the destructor.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    // The daemon gets 5 s to end by itself before it is killed; the second wait lets QProcess see
    // the end.
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

std::optional<QString> SoundServerDaemon::pactl(const QStringList& arguments) const
{
    return run(QStringLiteral("pactl"), arguments, environment());
}

QString SoundServerDaemon::log(int characters) const
{
    QFile file(m_folder + QStringLiteral("/pulseaudio.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The cut is made before decoding, so the limit counts bytes; a shorter log comes back whole.
    return QString::fromUtf8(file.readAll().right(characters));
}

std::optional<QString> SoundServerDaemon::run(const QString& program, const QStringList& arguments,
                                              const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // False on a timeout and also when the program couldn't be started.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

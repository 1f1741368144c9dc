#include "Pelorin/Platform/Linux/ProcessFacts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString procPath(pid_t pid, const char* entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

// Environments are bounded by the kernel's argument limit; a larger read means something is off.
constexpr qint64 maxEnvironBytes = 4 * 1024 * 1024;

std::optional<quint64> bootTimeSeconds()
{
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files of /proc report no size: read to the end rather than asking where it is.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("btime ")) {
            bool ok = false;
            const quint64 value = line.mid(6).trimmed().toULongLong(&ok);
            return ok ? std::optional(value) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The fields of /proc/<pid>/stat after the command name, starting with field 3 (state); empty
// when the process is gone or unreadable. The command name (field 2) is in parentheses and may
// hold spaces or parentheses itself, so the fields start past the last ')'.
QList<QByteArray> statFields(pid_t pid)
{
    if (pid <= 0)
        return {};
    QFile file(procPath(pid, "stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    return stat.mid(close + 2).split(' ');
}

} // namespace

std::optional<quint64> ProcessFacts::startTicks(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    // Field 22 (starttime) is the twentieth after the command name.
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(19).toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

std::optional<pid_t> ProcessFacts::parent(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    // Field 4 (ppid) is the second after the command name.
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int parent = fields.at(1).toInt(&ok);
    return ok && parent >= 0 ? std::optional<pid_t>(parent) : std::nullopt;
}

std::optional<QDateTime> ProcessFacts::startTime(pid_t pid)
{
    const std::optional<quint64> ticks = startTicks(pid);
    static const std::optional<quint64> boot = bootTimeSeconds();
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!ticks || !boot || perSecond <= 0)
        return std::nullopt;
    const qint64 msecs = qint64(*boot) * 1000 + qint64(*ticks * 1000 / quint64(perSecond));
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

QString ProcessFacts::executable(pid_t pid)
{
    if (pid <= 0)
        return {};
    QString target = QFileInfo(procPath(pid, "exe")).symLinkTarget();
    // A program replaced by an update while it runs.
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

QString ProcessFacts::launchedDesktopFile(pid_t pid)
{
    if (pid <= 0)
        return {};
    QFile file(procPath(pid, "environ"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // In small reads: asking for the whole limit at once would take a buffer of that size for
    // every lookup, though an environment is mostly a few kilobytes.
    QByteArray environ;
    while (environ.size() < maxEnvironBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(64 * 1024, maxEnvironBytes - environ.size()));
        if (chunk.isEmpty())
            break;
        environ += chunk;
    }
    QString desktopFile;
    bool forThisProcess = false;
    for (const QByteArray& entry : environ.split('\0')) {
        if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            desktopFile = QFile::decodeName(entry.mid(26));
        else if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            forThisProcess = entry.mid(30).toLongLong() == pid;
    }
    return forThisProcess ? desktopFile : QString();
}

std::optional<uid_t> ProcessFacts::owner(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    struct stat info {};
    if (::stat(procPath(pid, "").toLocal8Bit().constData(), &info) != 0)
        return std::nullopt;
    return info.st_uid;
}

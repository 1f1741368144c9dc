#include "Pelorin/Platform/Linux/ProcProcessInfo.h"

#include <QFile>

#include <unistd.h>

namespace {

QString procPath(qint64 pid, const char* entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

} // namespace

quint32 ProcProcessInfo::userID() const
{
    // Peers are known by their effective user.
    return ::geteuid();
}

std::optional<qint64> ProcProcessInfo::parent(qint64 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    QFile status(procPath(pid, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "PPid:\t1234"; the file is a few kilobytes.
    const QList<QByteArray> lines = status.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("PPid:"))
            continue;
        bool ok = false;
        const qint64 parent = line.mid(5).trimmed().toLongLong(&ok);
        return ok && parent >= 0 ? std::optional<qint64>(parent) : std::nullopt;
    }
    return std::nullopt;
}

QString ProcProcessInfo::executable(qint64 pid) const
{
    if (pid <= 0)
        return {};
    QString target = QFile::symLinkTarget(procPath(pid, "exe"));
    // A program replaced by an update while it runs.
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

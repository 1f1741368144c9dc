#include "Pelorin/Platform/Linux/ProcProcessInfo.h"

#include "Pelorin/Platform/Linux/ProcessFacts.h"

#include <unistd.h>

#include <limits>

namespace {

// pids are ints on Linux; anything else names no process.
bool isPid(qint64 pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max();
}

} // namespace

quint32 ProcProcessInfo::userID() const
{
    // Peers are known by their effective user.
    return ::geteuid();
}

std::optional<qint64> ProcProcessInfo::parent(qint64 pid) const
{
    if (!isPid(pid))
        return std::nullopt;
    const std::optional<pid_t> parent = ProcessFacts::parent(pid_t(pid));
    return parent ? std::optional<qint64>(*parent) : std::nullopt;
}

QString ProcProcessInfo::executable(qint64 pid) const
{
    return isPid(pid) ? ProcessFacts::executable(pid_t(pid)) : QString();
}

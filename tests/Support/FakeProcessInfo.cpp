/*
 * Looks processes up in plain hashes, where an unknown pid has no parent and an empty program.
 */
#include "Support/FakeProcessInfo.h"

std::optional<qint64> FakeProcessInfo::parent(qint64 pid) const
{
    const auto it = parents.constFind(pid);
    return it == parents.cend() ? std::nullopt : std::optional<qint64>(*it);
}

void FakeProcessInfo::add(qint64 pid, qint64 parentPid, const QString& program)
{
    parents.insert(pid, parentPid);
    // An empty program leaves an earlier entry for this pid as it was.
    if (!program.isEmpty())
        executables.insert(pid, program);
}

#pragma once

#include "Pelorin/Platform/ProcessInfo.h"

#include <QHash>

// A process table that a test writes.
class FakeProcessInfo final : public ProcessInfo {
public:
    quint32 userID() const override { return uid; }
    std::optional<qint64> parent(qint64 pid) const override;
    QString executable(qint64 pid) const override { return executables.value(pid); }

    // Adds `pid` with its parent and program.
    void add(qint64 pid, qint64 parentPid, const QString& program = {});

    quint32 uid = 1000;
    QHash<qint64, qint64> parents;
    QHash<qint64, QString> executables;
};

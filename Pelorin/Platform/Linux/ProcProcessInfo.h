#pragma once

#include "Pelorin/Platform/ProcessInfo.h"

// Processes as /proc shows them.
class ProcProcessInfo final : public ProcessInfo {
public:
    quint32 userID() const override;
    std::optional<qint64> parent(qint64 pid) const override;
    QString executable(qint64 pid) const override;
};

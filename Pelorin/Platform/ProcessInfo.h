#pragma once

#include <QString>

#include <optional>

// What the system tells about running processes.
class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;

    // The user this program runs as.
    virtual quint32 userID() const = 0;
    // The parent of process `pid`; nothing when the process is gone or unreadable.
    virtual std::optional<qint64> parent(qint64 pid) const = 0;
    // The absolute path of the program that process `pid` runs; empty when unreadable.
    virtual QString executable(qint64 pid) const = 0;
};

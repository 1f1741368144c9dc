#pragma once

#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include <optional>

// What /proc tells about a local process. Every read is a small file of the kernel's, so it
// never waits on a disk; a process that is gone or not readable gives nothing.
class ProcessFacts {
public:
    // When the process started (to the kernel's clock tick).
    static std::optional<QDateTime> startTime(pid_t pid);
    // The process's start in clock ticks since boot: with the pid, it tells a process apart from
    // a later one that reuses the pid.
    static std::optional<quint64> startTicks(pid_t pid);
    // The parent process; nothing when the process is gone or unreadable.
    static std::optional<pid_t> parent(pid_t pid);
    // The path of the program the process runs (also one replaced on disk since it started);
    // empty when unknown.
    static QString executable(pid_t pid);
    // The desktop entry that GIO started the process from (GIO_LAUNCHED_DESKTOP_FILE), only when
    // the environment names this very process (GIO_LAUNCHED_DESKTOP_FILE_PID), so that a child
    // inheriting its parent's environment isn't taken for the parent's app. Empty when unknown.
    static QString launchedDesktopFile(pid_t pid);
    // The user that owns the process.
    static std::optional<uid_t> owner(pid_t pid);
};

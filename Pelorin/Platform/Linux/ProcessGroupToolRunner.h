#pragma once

#include "Pelorin/Platform/ToolRunner.h"

#include <QList>
#include <QMutex>

#include <memory>

// Each tool runs in a process group of its own, watched by a thread of its own, so that at its
// time limit the whole group (the tool and whatever it started) gets SIGTERM, then SIGKILL after
// a short grace. Output is read as it comes, so a tool that writes more than a pipe holds never
// stalls. Destroying the runner ends the tools still running and waits for their threads.
class ProcessGroupToolRunner final : public ToolRunner {
public:
    // How long a tool may go on after SIGTERM before it is killed.
    static constexpr int graceMilliseconds = 1000;

    ProcessGroupToolRunner();
    ~ProcessGroupToolRunner() override;

    void runTool(const QString& path, const QStringList& arguments, std::optional<double> timeout,
                 QObject* context, Reply reply) override;

    // The same run on the calling thread, which it blocks until the tool ends: for jobs that
    // already run on a background queue.
    static std::optional<QString> runAndWait(const QString& path, const QStringList& arguments,
                                             std::optional<double> timeout);

private:
    struct Run;

    QMutex m_mutex;
    QList<std::shared_ptr<Run>> m_runs;
};

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Runs external command-line tools without blocking the caller's thread.
class ToolRunner {
public:
    using Reply = std::function<void(std::optional<QString> output)>;

    // The most of a tool's output that is kept, in bytes: past it the output is cut and the tool
    // ended.
    static constexpr qsizetype outputBound = 1024 * 1024;

    virtual ~ToolRunner() = default;

    // Runs the tool at the absolute `path` with `arguments` (no shell), its input closed and its
    // error output dropped. Answers once, on `context`'s thread (never once `context` is gone),
    // with the tool's standard output decoded as UTF-8 (invalid bytes replaced) when it exits
    // with status 0, and none when it can't start or ends any other way. A tool whose output
    // passes `outputBound` is cut there: it and every process it started are ended as at a time
    // limit, and it answers none (the cut is logged). With a `timeout` in seconds, the tool and
    // every process it started are asked to end at that time and ended shortly after; one that
    // finishes in between still gives its output.
    virtual void runTool(const QString& path, const QStringList& arguments,
                         std::optional<double> timeout, QObject* context, Reply reply) = 0;
};

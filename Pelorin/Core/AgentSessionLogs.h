#pragma once

#include "Pelorin/Core/AgentPings.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>

#include <memory>
#include <optional>

// Reads a coding agent's session logs: a folder of project folders, each holding one JSON-lines
// file per session ("<session>.jsonl"), which the agent appends to. Only files modified after a
// given moment are opened, and only their last 64 KiB are read. The lines are read from the end:
// each one is first skimmed for its "type" alone (without building a document), and only the
// few lines that decide the session's state are parsed and checked whole, so that a line cut by
// the tail, or one the agent is still writing, counts for nothing. Holds a parser's buffers
// between files; one reader per thread.
class AgentSessionLogs {
public:
    AgentSessionLogs();
    ~AgentSessionLogs();
    AgentSessionLogs(const AgentSessionLogs&) = delete;
    AgentSessionLogs& operator=(const AgentSessionLogs&) = delete;

    // The sessions whose logs directly inside the project folders of `root` were modified
    // strictly after `since`, in listing order. An unreadable folder or file gives nothing.
    QList<AgentPings::State> read(const QString& root, const QDateTime& since);
    // The same for the given log files only (paths of files inside project folders).
    QList<AgentPings::State> read(const QStringList& files, const QDateTime& since);
    // The state of one session from the end of its log.
    std::optional<AgentPings::State> state(QByteArrayView tail, const QString& session);

    // An ISO 8601 date-time with a zone, with or without fractional seconds; none otherwise.
    static std::optional<QDateTime> timestamp(const QString& text);
    // The first `count` user-perceived characters of `text`.
    static QString leading(const QString& text, int count);
    // The last component of a folder path; a trailing "/" doesn't count.
    static QString lastComponent(const QString& path);

private:
    struct Parsers;
    // Appends the state of one log file when it is a session log modified after `after`.
    void readFile(const std::filesystem::directory_entry& file,
                  std::chrono::file_clock::time_point after, QList<AgentPings::State>& states);
    // The state from `size` bytes at `data`, which must be followed by the parser's padding.
    std::optional<AgentPings::State> statePadded(const char* data, size_t size,
                                                 const QString& session);

    std::unique_ptr<Parsers> m_parsers;
};

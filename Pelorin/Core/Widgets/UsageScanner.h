#pragma once

#include "Pelorin/Core/Widgets/AIUsage.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Turns a coding agent's session logs (JSON lines in "*.jsonl" files at any depth below a folder)
// into the usage summary of the AI usage widget. It only reads: for each file it remembers how
// many bytes it consumed (up to and including the last newline read) and reads only what was
// appended since, so a line cut mid-write is read once it is finished and never twice. It holds
// the usage of the agent's replies of the last 48 hours, one record per reply.
// Not for concurrent use: one thread or serial queue at a time.
class UsageScanner {
public:
    // The usage of one reply of the agent.
    struct Entry {
        QDateTime time;
        qint64 tokens = 0; // input, cache creation, cache read and output tokens
        qint64 output = 0;
        QString model; // "unknown" when the line names none
        bool operator==(const Entry&) const = default;
    };

    static constexpr qint64 lookBack = 172800;
    static constexpr qint64 readChunk = 4 * 1024 * 1024;
    // A line longer than this is passed over without being read.
    static constexpr qint64 longestLine = 32 * 1024 * 1024;

    explicit UsageScanner(const QString& root);
    ~UsageScanner();
    UsageScanner(const UsageScanner&) = delete;
    UsageScanner& operator=(const UsageScanner&) = delete;

    // Reads what was appended to the logs and sums up the records held. With `changed`, only
    // those files are looked at (a list of what changed since the last scan); without, every
    // log below the folder is.
    AIUsage::Summary scan(const QDateTime& now,
                          const std::optional<QStringList>& changed = std::nullopt);

    // The summary of `entries` at `now`, in the local time zone.
    static AIUsage::Summary summarize(QList<Entry> entries, const QDateTime& now, bool hasLogs);
    // A log's time: an internet date-time with a zone ("Z" or "+01:00"), with or without
    // fractional seconds; none in any other form.
    static std::optional<QDateTime> timestamp(const QString& text);

    // Bytes consumed per file path.
    const QHash<QString, quint64>& offsets() const { return m_offsets; }
    // Records held, by reply.
    const QHash<QString, Entry>& entries() const { return m_entries; }

private:
    struct Parser;
    // Looks at one path; true when it is a log file.
    bool visit(const QString& path, const QDateTime& cutoff);
    void read(const QString& path, quint64 size, const QDateTime& since);
    void parse(QByteArrayView line, const QDateTime& since);

    const QString m_root;
    QHash<QString, quint64> m_offsets;
    QHash<QString, Entry> m_entries;
    // Whether the last whole look met a log file.
    bool m_foundLogs = false;
    std::unique_ptr<Parser> m_parser;
};

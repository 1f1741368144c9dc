#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// Files that other programs name or put in a folder, opened for reading without being held up
// by them: only a regular file opens (never a FIFO, a socket or a device, which could wait for a
// writer for ever or never end), and opening never waits.
class RegularFile {
public:
    // The regular file at `path` (links followed), open for reading; none for anything else, or
    // when it can't be opened.
    static std::unique_ptr<QFile> open(const QString& path);
    // The whole regular file at `path` when it holds at most `bound` bytes; none when it holds
    // more, isn't a regular file or can't be read.
    static std::optional<QByteArray> read(const QString& path, qint64 bound);
};

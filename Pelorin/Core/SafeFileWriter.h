#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SerialQueue;

// Writes one of Pelorin's own files atomically on a worker of its own ("app.pelorin.<name>"),
// each write in the order it was asked for. A file found unreadable is set aside (renamed to
// `ApplicationSupport::asideName`) before the first write would replace it; while it can't be
// set aside nothing is written over it. Used on the main thread.
class SafeFileWriter {
public:
    // What `read` found at the path.
    struct Read {
        bool missing = false;
        // Set only when the whole file was read and parsed as JSON.
        std::optional<QJsonDocument> document;
    };

    // The logging category the writer reports in (a category's own function).
    using Category = const QLoggingCategory& (*)();

    // `what` names the file in the log ("notes file").
    SafeFileWriter(QString path, QString queueLabel, QString what, Category category);
    ~SafeFileWriter(); // waits for the writes

    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    const QString& path() const { return m_path; }

    // Reads the file, at most `largest` bytes of it (a longer one counts as unreadable), and
    // parses it as JSON.
    static Read read(const QString& path, qint64 largest);

    // The file on disk could not be read: it is set aside before the next write.
    void setAsideFirst();
    // Writes `bytes` as the whole file, creating its folder; failures are only logged.
    void write(const QByteArray& bytes);
    // Writes what `encode` gives, run on the worker: for contents whose encoding could hold up
    // the main thread. `encode` holds only copies of what it encodes.
    void write(std::function<QByteArray()> encode);
    // Waits until every write asked for so far has run.
    void flush();
    // The worker the writes run on, made on first use: a job run on it comes after the writes
    // asked for before it and before those asked for after it (a read of the file that the
    // writes must wait for).
    SerialQueue& queue();

private:
    QString m_path;
    QString m_queueLabel;
    QString m_what;
    Category m_category;
    // Cleared by the worker once the unreadable file is out of the way.
    std::shared_ptr<std::atomic_bool> m_setAside = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<SerialQueue> m_queue;
};

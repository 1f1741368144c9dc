#pragma once

#include "Pelorin/Core/ModeContext.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class SerialQueue;

// The file that keeps one snapshot per mode between launches ("Contexts.json" in Pelorin's data
// folder): a JSON object from mode id to snapshot, written whole after every change, readable by
// the user only (it holds page addresses). It is read once, when made; writes run in order on
// the worker "app.pelorin.modecontext".
//
// A snapshot that can't be read is skipped, the others load. A file that can't be read at all is
// never overwritten as if empty: it is set aside (renamed with the date) first, and when even
// that fails nothing of the run is written.
class ContextStore {
public:
    using Snapshots = QHash<QString, ModeContext::Snapshot>;

    // `path` empty: nothing is read or written.
    explicit ContextStore(const QString& path);
    ~ContextStore(); // finishes the writes still queued

    ContextStore(const ContextStore&) = delete;
    ContextStore& operator=(const ContextStore&) = delete;

    // The snapshots in the file; empty when there is none or it can't be read.
    Snapshots load();
    // Makes the file hold exactly `snapshots`. Returns at once.
    void write(const Snapshots& snapshots);
    // Waits until every write posted so far has run.
    void flush();

    // The file's form of `snapshots`.
    static QByteArray encode(const Snapshots& snapshots);
    // The snapshots of a file's content; nothing when it isn't a JSON object. `skipped` counts
    // the members that aren't snapshots.
    static std::optional<Snapshots> decode(const QByteArray& data, int* skipped = nullptr);

private:
    QString m_path;
    bool m_unwritable = false; // an unreadable file could not be set aside
    std::unique_ptr<SerialQueue> m_queue;
};

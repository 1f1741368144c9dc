#pragma once

#include "Pelorin/Models/Mode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SerialQueue;

// Keeps the user's modes on disk between launches: one SQLite file ("Modes.store" in the
// Application Support folder) with one record per mode. SQLite runs on the serial worker
// "app.pelorin.modestore", which holds no thread at rest: each of its jobs opens the file for
// itself. SQLite itself comes with the store's module (see ModeStoreFile), loaded for the jobs
// and closed once none is left, so that it isn't mapped at rest; a store in memory keeps it as
// long as it lives, since its records live in it.
//
// A store that can't be opened or read never passes for an empty one: `load()` says so, and the
// first save of the run sets the unreadable file aside (renamed with the date) before a new one
// is made. When even that fails, nothing of the run is saved. Without its module the store can't
// be read either, yet its file is left as it is, and each job tries the module again.
//
// A store of another program's making, or a damaged one, may hold any number of modes and apps,
// and each one the store gives costs every part that shows or checks modes: the store gives the
// first `maximumModes` modes and the first `maximumApps` apps of each. What it leaves out stays
// in the file as it was: every save writes it back, after the modes saved (and a mode's apps left
// out after that mode's own apps), so it is never lost.
class ModeStore {
public:
    static constexpr int maximumModes = 100;
    static constexpr int maximumApps = 200;
    // A file larger than this is not read: it counts as unreadable (set aside at the first save).
    static constexpr qint64 maximumFileBytes = 64 * 1024 * 1024;

    struct LoadResult {
        // The saved modes in the user's order; nothing when none are saved (never an empty list).
        std::optional<QList<Mode>> modes;
        // The store could not be opened or read: `modes` is nothing, yet modes may be saved.
        bool failed = false;
        // How many saved modes there are in all, when more than `maximumModes`; 0 otherwise.
        int modesSaved = 0;
        // The names of the modes given whose apps were cut at `maximumApps`, in order.
        QStringList appsCutIn;
    };

    // `inMemory`: a private store in memory that touches no folder. Otherwise the file at `path`,
    // or "Modes.store" in the Application Support folder when `path` is empty. `modulePaths`:
    // where the store's module may be, in order; empty for the usual places.
    explicit ModeStore(bool inMemory, const QString& path = {}, const QStringList& modulePaths = {});
    ~ModeStore(); // finishes the saves still queued

    ModeStore(const ModeStore&) = delete;
    ModeStore& operator=(const ModeStore&) = delete;

    // Reads the saved modes; waits for the worker (a start-up read).
    LoadResult load();
    // Makes the store hold exactly `modes`, in this order, and then what `load()` left out.
    // Returns at once; saves run in order,
    // each in one transaction. Failures are logged and dropped: the next save writes it all again.
    void save(const QList<Mode>& modes);
    // Waits until every save posted so far has run.
    void flush();

    // The file behind the store; empty in memory.
    QString path() const { return m_path; }

private:
    class Database;

    // Posts `job`; when it ends with no other job of the store behind it, the module goes.
    void post(std::function<void(Database&)> job);
    void runAndWait(const std::function<void(Database&)>& job);
    std::function<void()> counted(std::function<void(Database&)> job);

    QString m_path;
    std::unique_ptr<SerialQueue> m_queue;
    std::unique_ptr<Database> m_database; // touched only on m_queue
    std::atomic<int> m_jobs{0};           // posted and not finished
};

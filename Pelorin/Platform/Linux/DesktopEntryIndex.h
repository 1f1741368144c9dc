#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct _GAppInfoMonitor;

// The desktop entries installed on this system, read with GIO, and the rule that finds the
// entry a window belongs to. The entries are read on the worker "app.pelorin.desktopentries" at
// creation and again after GIO reports that installed entries changed (GAppInfoMonitor, heard
// through the GLib main context that Qt's main loop runs). Reports come in bursts while apps
// are installed or start: those of `settleTime` after the first are gathered into one reading.
// A reading parses only the entry files that are new or changed since the one before (see
// Scanner), and one that finds nothing changed is not announced. Lookups are main-thread only.
class DesktopEntryIndex : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString id;             // the desktop-file id without ".desktop"
        QString name;           // the localised Name
        QString plainName;      // the Name without translation
        QString startupWMClass; // StartupWMClass; empty when none
        QString executable;     // the program of Exec, as GIO takes it; empty when none
        QString filename;       // the entry file's path
        QString icon;           // an icon-theme name or a picture's path; empty when none
        bool shown = false;     // shown in menus
        bool operator==(const Entry&) const = default;
    };

    // What is known of a window and its process.
    struct WindowFacts {
        QString gtkApplicationId;    // _GTK_APPLICATION_ID
        QString wmInstance;          // WM_CLASS, first string
        QString wmClass;             // WM_CLASS, second string
        QString executable;          // the process's program path
        QString launchedDesktopFile; // the entry GIO launched the process from
        bool operator==(const WindowFacts&) const = default;
    };

    // One reading of the entries; immutable, shared between the worker and the main thread.
    class Snapshot {
    public:
        Snapshot() = default;
        explicit Snapshot(QList<Entry> entries);

        // Reads every entry through GIO (a Scanner's first reading). Blocking: for the worker
        // (and tests).
        static std::shared_ptr<const Snapshot> read();

        const QList<Entry>& entries() const { return m_entries; }
        const Entry* entry(const QString& id) const;
        const Entry* entryAt(const QString& filename) const;

        // The id of the entry the window belongs to, trying in order: _GTK_APPLICATION_ID as the
        // id; WM_CLASS (instance, then class) against StartupWMClass, exactly and then ignoring
        // case; WM_CLASS (class, then instance) against the id, the id's last dotted part and the
        // name (translated or not), ignoring case; the process's program against the entry's; the
        // entry GIO launched the process from. Where several entries fit one step, an entry shown
        // in menus wins, then the first id in sort order (for the program step, first an entry
        // named after it).
        std::optional<QString> match(const WindowFacts& facts) const;

    private:
        const Entry* pick(const QList<int>& candidates, const QString& preferredID = {}) const;

        QList<Entry> m_entries;
        QHash<QString, int> m_byID;
        QHash<QString, int> m_byFilename;
        QHash<QString, QList<int>> m_byWMClass;       // exact
        QHash<QString, QList<int>> m_byWMClassFolded; // lower case
        QHash<QString, QList<int>> m_byIDFolded;
        QHash<QString, QList<int>> m_byIDTailFolded;
        QHash<QString, QList<int>> m_byNameFolded;
        QHash<QString, QList<int>> m_byExecutable; // file name only
    };

    // Reads the entries of the "applications" folders as GIO lists them: the folders in order of
    // precedence, each searched with its subfolders (an entry's id is its path inside the folder,
    // "/" read as "-"), the first file of an id deciding it (a hidden one hides the id). What each
    // file gave is kept with its size, times and inode, so a reading parses only the files that
    // are new or changed. Entry files larger than `maximumFileSize` are skipped, and no more than
    // `maximumEntries` files are read (the first ones in precedence order); both are logged.
    // Blocking and not thread-safe: for one worker.
    class Scanner {
    public:
        static constexpr qint64 maximumFileSize = 256 * 1024;
        static constexpr int maximumEntries = 50000;
        // How deep subfolders are searched.
        static constexpr int maximumDepth = 8;

        // `folders` empty: the user's data folder's "applications", then the system's in order.
        explicit Scanner(QStringList folders = {});

        // The entries now; the previous reading itself when nothing changed.
        std::shared_ptr<const Snapshot> read();
        // How many entry files were parsed so far.
        int parsedFiles() const { return m_parsed.load(); }

    private:
        struct Stamp {
            quint64 device = 0;
            quint64 inode = 0;
            qint64 size = 0;
            qint64 modified = 0; // nanoseconds
            qint64 changed = 0;  // nanoseconds
            bool operator==(const Stamp&) const = default;
        };
        struct Known {
            Stamp stamp;
            std::optional<Entry> entry; // nothing for a file GIO doesn't list
            quint64 reading = 0;        // the last reading that found the file
        };

        void readFolder(const QString& folder, const QString& prefix, int depth,
                        QList<Entry>& entries, QSet<QString>& ids, int& visited, bool& changed);

        QStringList m_folders;
        QHash<QString, Known> m_known; // by file path
        quint64 m_reading = 0;
        std::shared_ptr<const Snapshot> m_last;
        std::atomic<int> m_parsed{0};
        bool m_warnedCount = false;
    };

    // Reads every entry; blocking, run on the worker.
    using Reader = std::function<std::shared_ptr<const Snapshot>()>;

    // How long reports of changes are gathered before the entries are read again.
    static constexpr double settleTime = 0.3;

    // Starts the first reading, with GIO on the system clock.
    explicit DesktopEntryIndex(QObject* parent = nullptr);
    DesktopEntryIndex(Clock& clock, Reader reader, QObject* parent = nullptr);
    ~DesktopEntryIndex() override;

    // Whether a reading has arrived.
    bool isReady() const { return m_ready; }
    // The latest reading; an empty one until the first arrives.
    std::shared_ptr<const Snapshot> snapshot() const { return m_snapshot; }
    // `Snapshot::match` on the latest reading, remembered (also when nothing fits) until the
    // next reading.
    std::optional<QString> match(const WindowFacts& facts);

Q_SIGNALS:
    // A reading arrived.
    void changed();

private:
    static void onMonitorChanged(_GAppInfoMonitor* monitor, void* self);
    void entriesChanged();
    void reload();

    Clock& m_clock;
    Reader m_reader;
    Clock::Handle m_settling;
    SerialQueue m_queue;
    std::shared_ptr<const Snapshot> m_snapshot = std::make_shared<const Snapshot>();
    bool m_ready = false;
    quint64 m_generation = 0;
    QHash<QString, std::optional<QString>> m_matches;
    _GAppInfoMonitor* m_monitor = nullptr;
    unsigned long m_monitorHandler = 0;
};

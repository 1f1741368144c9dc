/*
 * Finds the installed desktop entry a window belongs to, using an indexed reading of the entry
 * files that never changes once built. A change report from GIO arms a timer, the timer starts a
 * reload, and the reload runs the reader as a job of a serial queue. There the scanner walks the
 * application folders and reuses what it knows of unchanged files. The snapshot it returns
 * replaces the old one, empties the remembered matches and is announced through changed(). The
 * scanner holds state without a lock, so its readings must follow one another, which the one queue
 * provides.
 */
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"

#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Log.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

PELORIN_LOGGING_CATEGORY(lcDesktopEntries, "DesktopEntryIndex")

namespace {

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The id org.example.Viewer gives Viewer. An id without a dot, or ending in one, gives an empty
// string, and the index then stores no tail for it.
QString tailOf(const QString& id)
{
    const qsizetype dot = id.lastIndexOf(u'.');
    return dot < 0 ? QString() : id.mid(dot + 1);
}

// Both /usr/bin/viewer and a bare viewer give viewer. A path ending in a slash gives an empty
// string, which the callers skip.
QString fileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The icon, its names and its file belong to GIO and are not freed here; only the string from
// g_file_get_path is a copy of our own. Of a themed icon's names just the first is kept, and a
// file without a local path gives an empty string.
QString iconOf(GAppInfo* info)
{
    GIcon* icon = g_app_info_get_icon(info);
    if (!icon)
        return {};
    if (G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        return names && names[0] ? QString::fromUtf8(names[0]) : QString();
    }
    if (G_IS_FILE_ICON(icon)) {
        GFile* file = g_file_icon_get_file(G_FILE_ICON(icon));
        gchar* path = file ? g_file_get_path(file) : nullptr;
        const QString result = fromUtf8(path);
        g_free(path);
        return result;
    }
    return {};
}

// What GIO gives of an entry; its id is the caller's.
DesktopEntryIndex::Entry entryOf(GDesktopAppInfo* desktop)
{
    GAppInfo* info = G_APP_INFO(desktop);
    DesktopEntryIndex::Entry entry;
    entry.name = fromUtf8(g_app_info_get_name(info));
    // Reads the key without looking for a translation. Unlike the other strings taken here, this
    // one is a fresh copy and has to be freed.
    gchar* plainName = g_desktop_app_info_get_string(desktop, G_KEY_FILE_DESKTOP_KEY_NAME);
    entry.plainName = fromUtf8(plainName);
    g_free(plainName);
    entry.startupWMClass = fromUtf8(g_desktop_app_info_get_startup_wm_class(desktop));
    entry.executable = fromUtf8(g_app_info_get_executable(info));
    entry.filename = fromUtf8(g_desktop_app_info_get_filename(desktop));
    entry.icon = iconOf(info);
    entry.shown = g_app_info_should_show(info);
    return entry;
}

// More distinct windows than a desktop has; past it the remembered matches start again.
constexpr qsizetype maximumRememberedMatches = 4096;

// A key made of every fact, for the remembered matches.
QString factsKey(const DesktopEntryIndex::WindowFacts& facts)
{
    // The null character keeps neighbouring facts apart: instance "ab" with class "c" and instance
    // "a" with class "bc" get different keys. A fact added to WindowFacts has to be added here as
    // well, or windows that differ only in it would share one remembered answer.
    return QStringList{facts.gtkApplicationId, facts.wmInstance, facts.wmClass, facts.executable,
                       facts.launchedDesktopFile}
        .join(QChar(0));
}

} // namespace

// The tables hold positions in m_entries rather than copies, so the list must stay as it is once
// they are filled. Ids are expected to be unique: with a repeated id, m_byID would keep the last
// position.
DesktopEntryIndex::Snapshot::Snapshot(QList<Entry> entries) : m_entries(std::move(entries))
{
    m_byID.reserve(m_entries.size());
    m_byFilename.reserve(m_entries.size());
    m_byIDFolded.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        m_byID.insert(entry.id, i);
        if (!entry.filename.isEmpty())
            m_byFilename.insert(entry.filename, i);
        if (!entry.startupWMClass.isEmpty()) {
            m_byWMClass[entry.startupWMClass].append(i);
            m_byWMClassFolded[entry.startupWMClass.toLower()].append(i);
        }
        m_byIDFolded[entry.id.toLower()].append(i);
        if (const QString tail = tailOf(entry.id); !tail.isEmpty())
            m_byIDTailFolded[tail.toLower()].append(i);
        // Each name folded once; the plain name only where it differs.
        if (!entry.name.isEmpty())
            m_byNameFolded[entry.name.toLower()].append(i);
        if (!entry.plainName.isEmpty() && entry.plainName != entry.name) {
            QList<int>& named = m_byNameFolded[entry.plainName.toLower()];
            // Two names can differ in case alone: "Files" and "files" both fold to "files", and
            // without this check the entry would stand twice under that key.
            if (!named.contains(i))
                named.append(i);
        }
        if (const QString program = fileNameOf(entry.executable); !program.isEmpty())
            m_byExecutable[program].append(i);
    }
}

std::shared_ptr<const DesktopEntryIndex::Snapshot> DesktopEntryIndex::Snapshot::read()
{
    // A new scanner knows no file yet, so this parses all it accepts.
    return Scanner().read();
}

DesktopEntryIndex::Scanner::Scanner(QStringList folders) : m_folders(std::move(folders))
{
    if (!m_folders.isEmpty())
        return;
    m_folders.append(QString::fromUtf8(g_get_user_data_dir()) + QStringLiteral("/applications"));
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        m_folders.append(QString::fromUtf8(*dir) + QStringLiteral("/applications"));
}

std::shared_ptr<const DesktopEntryIndex::Snapshot> DesktopEntryIndex::Scanner::read()
{
    // What is known of each file stays where it is, marked by this reading when the file is
    // still there: only files new or changed are parsed and stored again.
    ++m_reading;
    QList<Entry> entries;
    QSet<QString> ids; // decided by a folder of higher precedence, listed or not
    entries.reserve(m_known.size());
    ids.reserve(m_known.size());
    int visited = 0;
    // The first reading counts as a change even when no entry is found, so that there is a
    // snapshot to return.
    bool changed = !m_last;
    for (const QString& folder : std::as_const(m_folders))
        readFolder(folder, QString(), 0, entries, ids, visited, changed);
    // A file gone is a change too.
    for (auto it = m_known.begin(); it != m_known.end();) {
        // readFolder marks the files it accepted with this reading's number. An older number means
        // the file is gone, is now masked by another folder, or lies past the count limit; it is
        // forgotten and parsed again should it come back.
        if (it->reading == m_reading) {
            ++it;
        } else {
            it = m_known.erase(it);
            changed = true;
        }
    }
    // GIO's report of changes fires once and then waits to be armed again by a use of its list
    // of entries, which reading the files one by one doesn't count as: a look-up does.
    if (GDesktopAppInfo* none = g_desktop_app_info_new("app.pelorin.none.desktop"))
        g_object_unref(none);
    // Returning the same pointer is how reload() learns that nothing changed; the list gathered
    // above is dropped.
    if (!changed)
        return m_last;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    m_last = std::make_shared<const Snapshot>(std::move(entries));
    return m_last;
}

// Subfolder names gather in the prefix: kde/viewer.desktop is reached with the prefix "kde-" and
// gets the id "kde-viewer". The ids and the visited count are shared by all folders of one
// reading, so precedence and the limit hold across them.
void DesktopEntryIndex::Scanner::readFolder(const QString& folder, const QString& prefix, int depth,
                                            QList<Entry>& entries, QSet<QString>& ids,
                                            int& visited, bool& changed)
{
    // Listed and looked at through the folder itself, in the order of their names: a folder of
    // thousands of entries is read again at each change in it.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()),
                                                  ::closedir);
    if (!dir)
        return;
    struct Name {
        // The decoded name serves sorting, ids and paths; the raw bytes beside it go to fstatat as
        // the folder gave them.
        QString name;
        QByteArray encoded;
    };
    std::vector<Name> names;
    while (const dirent* found = ::readdir(dir.get())) {
        if (std::strcmp(found->d_name, ".") != 0 && std::strcmp(found->d_name, "..") != 0)
            names.push_back({QFile::decodeName(found->d_name), QByteArray(found->d_name)});
    }
    // readdir promises no order. Sorting settles which of two files with the same id decides it,
    // and which files come before the limit, the same way on each reading.
    std::sort(names.begin(), names.end(),
              [](const Name& a, const Name& b) { return a.name < b.name; });
    // This descriptor belongs to the open folder and is closed with it, so it must not be closed
    // on its own.
    const int folderFd = ::dirfd(dir.get());
    for (const auto& [name, encoded] : names) {
        const QString path = folder + u'/' + name;
        struct stat facts {};
        // Links are followed here: a linked entry file is judged and stamped by its target, and a
        // broken link fails and is skipped.
        if (::fstatat(folderFd, encoded.constData(), &facts, 0) != 0)
            continue;
        if (S_ISDIR(facts.st_mode)) {
            struct stat link {};
            // Linked folders are not followed: a link can lead back up.
            if (depth + 1 < maximumDepth
                && ::fstatat(folderFd, encoded.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISLNK(link.st_mode))
                readFolder(path, prefix + name + u'-', depth + 1, entries, ids, visited, changed);
            continue;
        }
        if (!S_ISREG(facts.st_mode) || !name.endsWith(QLatin1String(".desktop")))
            continue;
        // The suffix ".desktop" is 8 characters long. A file called just ".desktop" at the top of
        // a folder leaves an empty id and is passed over.
        const QString id = prefix + name.chopped(8);
        if (id.isEmpty() || ids.contains(id))
            continue; // masked by a folder of higher precedence
        // The return leaves this folder only, but the count stays at the limit, so later folders
        // add nothing either. The warning is given once in the scanner's life, not once a reading.
        if (visited >= maximumEntries) {
            if (!m_warnedCount)
                qCWarning(lcDesktopEntries) << "More than" << maximumEntries
                                            << "desktop entry files: the rest are not read";
            m_warnedCount = true;
            return;
        }
        // Claimed before the file is parsed, so a file that turns out hidden, too large or
        // unreadable still masks its id in the folders that follow.
        ids.insert(id);
        ++visited;
        // Seconds and nanoseconds are put into one number: 5 s and 7 ns give 5000000007. The
        // change time also catches an edit after which the size and the modification time were set
        // back.
        const Stamp stamp{quint64(facts.st_dev), quint64(facts.st_ino), qint64(facts.st_size),
                          qint64(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec,
                          qint64(facts.st_ctim.tv_sec) * 1000000000 + facts.st_ctim.tv_nsec};
        auto known = m_known.find(path);
        if (known == m_known.end() || known->stamp != stamp) {
            changed = true;
            // Stored without an entry first, so a file that gives none is remembered too and is
            // not tried again until its stamp differs.
            known = m_known.insert(path, Known{stamp, std::nullopt, 0});
            if (facts.st_size > maximumFileSize) {
                qCWarning(lcDesktopEntries).noquote()
                    << "The desktop entry" << Log::priv(path) << "is larger than" << maximumFileSize
                    << "bytes: it is not read";
            } else {
                ++m_parsed;
                // A hidden entry counts as deleted: it lists nothing, yet hides its id.
                if (GDesktopAppInfo* info =
                        g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData())) {
                    if (!g_desktop_app_info_get_is_hidden(info))
                        known->entry = entryOf(info);
                    g_object_unref(info);
                }
            }
        }
        known->reading = m_reading;
        if (known->entry) {
            entries.append(*known->entry);
            // The id depends on where the file was found, so it is set on the listed copy; the
            // remembered entry has none.
            entries.last().id = id;
        }
    }
}

const DesktopEntryIndex::Entry* DesktopEntryIndex::Snapshot::entry(const QString& id) const
{
    const auto found = m_byID.constFind(id);
    return found == m_byID.constEnd() ? nullptr : &m_entries.at(*found);
}

const DesktopEntryIndex::Entry* DesktopEntryIndex::Snapshot::entryAt(const QString& filename) const
{
    const auto found = m_byFilename.constFind(filename);
    return found == m_byFilename.constEnd() ? nullptr : &m_entries.at(*found);
}

// Ranks by the preferred id, then by being shown, then by the smaller id. With the preferred id
// "viewer", an unshown entry "viewer" beats a shown entry "editor". No candidates give nullptr,
// which is what a key missing from a table leads to. The pointer is into m_entries and lives no
// longer than the snapshot.
const DesktopEntryIndex::Entry* DesktopEntryIndex::Snapshot::pick(const QList<int>& candidates,
                                                                  const QString& preferredID) const
{
    const Entry* best = nullptr;
    for (int index : candidates) {
        const Entry* entry = &m_entries.at(index);
        if (!best) {
            best = entry;
            continue;
        }
        const auto rank = [&preferredID](const Entry* e) {
            return std::tuple(!preferredID.isEmpty() && e->id == preferredID, e->shown);
        };
        if (rank(entry) > rank(best) || (rank(entry) == rank(best) && entry->id < best->id))
            best = entry;
    }
    return best;
}

std::optional<QString> DesktopEntryIndex::Snapshot::match(const WindowFacts& facts) const
{
    if (!facts.gtkApplicationId.isEmpty()) {
        if (const Entry* found = entry(facts.gtkApplicationId))
            return found->id;
    }

    const QStringList instanceFirst{facts.wmInstance, facts.wmClass};
    for (const QString& key : instanceFirst) {
        if (!key.isEmpty()) {
            if (const Entry* found = pick(m_byWMClass.value(key)))
                return found->id;
        }
    }
    for (const QString& key : instanceFirst) {
        if (!key.isEmpty()) {
            if (const Entry* found = pick(m_byWMClassFolded.value(key.toLower())))
                return found->id;
        }
    }

    const QStringList classFirst{facts.wmClass, facts.wmInstance};
    // Both strings are tried on one table before the next table is used. With class "Foo" and
    // instance "bar" the order is id foo, id bar, tail foo, tail bar, name foo, name bar.
    for (const QHash<QString, QList<int>>* table :
         {&m_byIDFolded, &m_byIDTailFolded, &m_byNameFolded}) {
        for (const QString& key : classFirst) {
            if (!key.isEmpty()) {
                if (const Entry* found = pick(table->value(key.toLower())))
                    return found->id;
            }
        }
    }

    if (const QString program = fileNameOf(facts.executable); !program.isEmpty()) {
        // Several entries can start the same program, so one whose id equals the program's name is
        // preferred; that comparison minds case.
        if (const Entry* found = pick(m_byExecutable.value(program), program))
            return found->id;
    }

    if (!facts.launchedDesktopFile.isEmpty()) {
        if (const Entry* found = entryAt(facts.launchedDesktopFile))
            return found->id;
    }
    return std::nullopt;
}

// The reader is copied into each job, and a copied scanner would forget the files it knows. The
// shared pointer lets all copies work on one scanner.
DesktopEntryIndex::DesktopEntryIndex(QObject* parent)
    : DesktopEntryIndex(
        SystemClock::shared(), [scanner = std::make_shared<Scanner>()] { return scanner->read(); },
        parent)
{
}

DesktopEntryIndex::DesktopEntryIndex(Clock& clock, Reader reader, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_reader(std::move(reader)),
      m_queue(QStringLiteral("app.pelorin.desktopentries"))
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        qCInfo(lcDesktopEntries)
            << "The main loop runs no GLib context; installs and removals of apps "
               "are noticed only at the next start";
    m_monitor = g_app_info_monitor_get();
    // Connected before the first reading starts, so a change made during that reading is still
    // reported.
    m_monitorHandler = g_signal_connect(m_monitor, "changed",
                                        G_CALLBACK(&DesktopEntryIndex::onMonitorChanged), this);
    reload();
}

DesktopEntryIndex::~DesktopEntryIndex()
{
    // Others may hold the same monitor, so giving up our reference need not end its signals. The
    // handler has to go first, or it could be called with a destroyed object.
    if (m_monitor) {
        g_signal_handler_disconnect(m_monitor, m_monitorHandler);
        g_object_unref(m_monitor);
    }
}

void DesktopEntryIndex::onMonitorChanged(_GAppInfoMonitor*, void* self)
{
    static_cast<DesktopEntryIndex*>(self)->entriesChanged();
}

void DesktopEntryIndex::entriesChanged()
{
    // Already waiting: this report joins the reading that comes.
    if (m_settling)
        return;
    m_settling = m_clock.after(settleTime, [this] {
        // Cleared before the reload, so that a report coming during the reading starts a new wait
        // instead of being taken for one already gathered.
        m_settling.reset();
        reload();
    });
}

void DesktopEntryIndex::reload()
{
    // When reload 6 starts before the answer of reload 5 arrives, 5 no longer equals m_generation
    // and is dropped. Nothing is lost: if reading 6 finds no further change it returns the
    // snapshot of 5, whose pointer still differs from m_snapshot.
    const quint64 generation = ++m_generation;
    m_queue.run<std::shared_ptr<const Snapshot>>(
        [reader = m_reader] { return reader(); }, this,
        [this, generation](std::shared_ptr<const Snapshot> snapshot) {
            // A newer reading is on its way.
            if (generation != m_generation)
                return;
            // Nothing changed: what was read before stands.
            if (m_ready && snapshot == m_snapshot)
                return;
            m_snapshot = std::move(snapshot);
            m_ready = true;
            // Remembered ids and remembered misses belong to the old entries. They go before
            // changed() is emitted, so a slot that calls match() gets answers from the new ones.
            m_matches.clear();
            qCDebug(lcDesktopEntries)
                << "Read" << m_snapshot->entries().size() << "desktop entries";
            Q_EMIT changed();
            // A reading of thousands of entries leaves as much freed behind it, on whichever
            // worker thread's heap it ran: handed back to the system, not kept by each heap.
            m_queue.post([] { ::malloc_trim(0); });
        });
}

std::optional<QString> DesktopEntryIndex::match(const WindowFacts& facts)
{
    const QString key = factsKey(facts);
    const auto found = m_matches.constFind(key);
    // The stored value may itself be empty: a window that fits no entry is not searched for again.
    if (found != m_matches.constEnd())
        return *found;
    const std::optional<QString> id = m_snapshot->match(facts);
    // The facts come from other clients' windows, which may change them at will: the memory
    // stays bounded.
    if (m_matches.size() >= maximumRememberedMatches)
        m_matches.clear();
    m_matches.insert(key, id);
    return id;
}

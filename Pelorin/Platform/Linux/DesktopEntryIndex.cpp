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

#include <sys/stat.h>

PELORIN_LOGGING_CATEGORY(lcDesktopEntries, "DesktopEntryIndex")

namespace {

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString tailOf(const QString& id)
{
    const qsizetype dot = id.lastIndexOf(u'.');
    return dot < 0 ? QString() : id.mid(dot + 1);
}

QString fileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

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
    return QStringList{facts.gtkApplicationId, facts.wmInstance, facts.wmClass, facts.executable,
                       facts.launchedDesktopFile}
        .join(QChar(0));
}

} // namespace

DesktopEntryIndex::Snapshot::Snapshot(QList<Entry> entries) : m_entries(std::move(entries))
{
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
        for (const QString& name : {entry.name, entry.plainName}) {
            if (!name.isEmpty() && !m_byNameFolded.value(name.toLower()).contains(i))
                m_byNameFolded[name.toLower()].append(i);
        }
        if (const QString program = fileNameOf(entry.executable); !program.isEmpty())
            m_byExecutable[program].append(i);
    }
}

std::shared_ptr<const DesktopEntryIndex::Snapshot> DesktopEntryIndex::Snapshot::read()
{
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
    QHash<QString, Known> seen;
    QHash<QString, Entry> byID;
    QSet<QString> ids; // decided by a folder of higher precedence, listed or not
    bool changed = !m_last;
    for (const QString& folder : std::as_const(m_folders))
        readFolder(folder, QString(), 0, seen, byID, ids, changed);
    // A file gone is a change too.
    changed = changed || seen.size() != m_known.size();
    m_known = std::move(seen);
    // GIO's report of changes fires once and then waits to be armed again by a use of its list
    // of entries, which reading the files one by one doesn't count as: a look-up does.
    if (GDesktopAppInfo* none = g_desktop_app_info_new("app.pelorin.none.desktop"))
        g_object_unref(none);
    if (!changed)
        return m_last;
    QList<Entry> entries = byID.values();
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    m_last = std::make_shared<const Snapshot>(std::move(entries));
    return m_last;
}

void DesktopEntryIndex::Scanner::readFolder(const QString& folder, const QString& prefix, int depth,
                                            QHash<QString, Known>& seen,
                                            QHash<QString, Entry>& byID, QSet<QString>& ids,
                                            bool& changed)
{
    QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + u'/' + name;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat facts {};
        if (::stat(encoded.constData(), &facts) != 0)
            continue;
        if (S_ISDIR(facts.st_mode)) {
            struct stat link {};
            // Linked folders are not followed: a link can lead back up.
            if (depth + 1 < maximumDepth && ::lstat(encoded.constData(), &link) == 0
                && !S_ISLNK(link.st_mode))
                readFolder(path, prefix + name + u'-', depth + 1, seen, byID, ids, changed);
            continue;
        }
        if (!S_ISREG(facts.st_mode) || !name.endsWith(QLatin1String(".desktop")))
            continue;
        const QString id = prefix + name.chopped(8);
        if (id.isEmpty() || ids.contains(id))
            continue; // masked by a folder of higher precedence
        if (seen.size() >= maximumEntries) {
            if (!m_warnedCount)
                qCWarning(lcDesktopEntries) << "More than" << maximumEntries
                                            << "desktop entry files: the rest are not read";
            m_warnedCount = true;
            return;
        }
        ids.insert(id);
        const Stamp stamp{quint64(facts.st_dev), quint64(facts.st_ino), qint64(facts.st_size),
                          qint64(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec,
                          qint64(facts.st_ctim.tv_sec) * 1000000000 + facts.st_ctim.tv_nsec};
        Known known;
        const auto before = m_known.constFind(path);
        if (before != m_known.constEnd() && before->stamp == stamp) {
            known = *before;
        } else {
            changed = true;
            known.stamp = stamp;
            if (facts.st_size > maximumFileSize) {
                qCWarning(lcDesktopEntries).noquote()
                    << "The desktop entry" << Log::priv(path) << "is larger than" << maximumFileSize
                    << "bytes: it is not read";
            } else {
                ++m_parsed;
                // A hidden entry counts as deleted: it lists nothing, yet hides its id.
                if (GDesktopAppInfo* info =
                        g_desktop_app_info_new_from_filename(encoded.constData())) {
                    if (!g_desktop_app_info_get_is_hidden(info))
                        known.entry = entryOf(info);
                    g_object_unref(info);
                }
            }
        }
        if (known.entry) {
            Entry entry = *known.entry;
            entry.id = id;
            byID.insert(id, entry);
        }
        seen.insert(path, known);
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
        if (const Entry* found = pick(m_byExecutable.value(program), program))
            return found->id;
    }

    if (!facts.launchedDesktopFile.isEmpty()) {
        if (const Entry* found = entryAt(facts.launchedDesktopFile))
            return found->id;
    }
    return std::nullopt;
}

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
    m_monitorHandler = g_signal_connect(m_monitor, "changed",
                                        G_CALLBACK(&DesktopEntryIndex::onMonitorChanged), this);
    reload();
}

DesktopEntryIndex::~DesktopEntryIndex()
{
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
        m_settling.reset();
        reload();
    });
}

void DesktopEntryIndex::reload()
{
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
            m_matches.clear();
            qCDebug(lcDesktopEntries)
                << "Read" << m_snapshot->entries().size() << "desktop entries";
            Q_EMIT changed();
        });
}

std::optional<QString> DesktopEntryIndex::match(const WindowFacts& facts)
{
    const QString key = factsKey(facts);
    const auto found = m_matches.constFind(key);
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

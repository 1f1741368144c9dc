/*
 * Turns inotify events into two answers: a polled list of the files changed below a root, and a
 * callback when one folder's entries change. The polling side maps each watch number to a path
 * below the root, and answers nullopt whenever that map or the event queue can't be relied on, so
 * that the caller looks at everything. The listening side holds a single watch and moves it
 * between the folder and its nearest existing parent as folders come and go. Each object owns its
 * non-blocking descriptor and reads it through InotifyEvents::drain.
 */
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"

#include "Pelorin/Platform/Linux/InotifyEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// No write events are asked for here: files lying directly in the root are not reported, only
// folders appearing in it.
constexpr uint32_t rootEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Deletions and moves out are not asked for, so a file that vanishes from a subfolder is not
// reported.
constexpr uint32_t folderEvents =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;

class InotifyWatch final : public FolderChanges::Watch {
public:
    InotifyWatch(const QString& root, FolderChanges::Depth depth)
        : m_root(QFile::encodeName(root)), m_everywhere(depth == FolderChanges::Depth::everywhere)
    {
    }

    ~InotifyWatch() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Nullopt means anything may have changed; an empty list means nothing was reported since the
    // last look.
    std::optional<QStringList> changed() override
    {
        if (m_fd < 0) {
            m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (m_fd < 0)
                return std::nullopt;
        }
        // While the root can't be watched, each look tries again. Even a start that succeeds
        // answers nullopt, since changes made before the watch are unknown.
        if (m_rootWatch < 0) {
            start();
            return std::nullopt;
        }

        bool everything = false;
        // A set, because one save can queue a create, several modifies and a close for the same
        // path.
        QSet<QByteArray> paths;
        InotifyEvents::drain(m_fd, [&](const inotify_event& event) {
            // The lost events may have announced new folders, so the watches are rebuilt as well
            // as the files looked at again.
            if (event.mask & IN_Q_OVERFLOW) {
                everything = true;
                m_restart = true;
                return;
            }
            // The name is padded with NULs up to `len`, so it is read as a C string; with `len` 0
            // there is no name to read.
            const QByteArray name = event.len ? QByteArray(event.name) : QByteArray();
            if (event.wd == m_rootWatch) {
                // A watch follows the folder itself, not its path, so after a move or deletion the
                // root has to be opened by path again.
                if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    m_restart = true;
                    everything = true;
                } else if ((event.mask & IN_ISDIR) && !name.isEmpty()) {
                    // Files may have been written before the new folder's watch was added.
                    addFolder(name);
                    everything = true;
                }
                return;
            }
            // This iterator is good only until m_folders changes: addFolder below receives a path
            // already built from it, and nothing may read it after that call.
            const auto folder = m_folders.constFind(event.wd);
            if (folder == m_folders.cend())
                return;
            // The kernel has ended this watch, for instance because the folder was deleted, so its
            // number no longer stands for a path.
            if (event.mask & IN_IGNORED) {
                m_folders.remove(event.wd);
                return;
            }
            if (name.isEmpty())
                return;
            if (!(event.mask & IN_ISDIR)) {
                // With root "/r", folder "a/b" and name "c.txt" this gives "/r/a/b/c.txt".
                paths.insert(m_root + '/' + *folder + '/' + name);
            } else if (m_everywhere && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
                // As at the top: files may have come before the watch.
                addFolder(*folder + '/' + name);
                everything = true;
            }
        });
        // Done after the drain, because stop() clears the map that the callback looks events up
        // in.
        if (m_restart) {
            stop();
            start();
            return std::nullopt;
        }
        // m_blind is cleared only by start(), so until a restart every look answers nullopt.
        if (everything || m_blind)
            return std::nullopt;
        QStringList files;
        files.reserve(paths.size());
        for (const QByteArray& path : std::as_const(paths))
            files.append(QFile::decodeName(path));
        return files;
    }

private:
    // Watches the folder, then each subfolder; what was written before is read by the caller's
    // whole look that follows.
    void start()
    {
        m_restart = false;
        m_blind = false;
        // The watch comes before the listing: a subfolder made meanwhile is then either listed or
        // announced by an event.
        m_rootWatch = inotify_add_watch(m_fd, m_root.constData(), rootEvents);
        if (m_rootWatch < 0)
            return;
        DIR* dir = ::opendir(m_root.constData());
        if (!dir) {
            m_blind = true;
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            // A link may lead to a folder, and some file systems don't tell the type; IN_ONLYDIR
            // makes addFolder turn away whatever isn't a folder.
            if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                addFolder(name);
        }
        ::closedir(dir);
    }

    // Watches the folder at `name` (a path below the root) and, everywhere, the folders below it.
    void addFolder(const QByteArray& name)
    {
        const QByteArray path = m_root + '/' + name;
        // Links are followed at the top only: below it a link back up would never end.
        const uint32_t events = name.contains('/') ? folderEvents | IN_DONT_FOLLOW : folderEvents;
        // A folder that is already watched gives its existing number back, so after a rename the
        // insert below replaces the old path.
        const int watch = inotify_add_watch(m_fd, path.constData(), events);
        if (watch >= 0) {
            m_folders.insert(watch, name);
        } else {
            // A plain file, or a folder gone since it was listed, has no changes to miss.
            if (errno != ENOTDIR && errno != ENOENT) {
                // Out of watches or not allowed: this folder's changes can't be known.
                m_blind = true;
            }
            return;
        }
        if (!m_everywhere)
            return;
        DIR* dir = ::opendir(path.constData());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray child(entry->d_name);
            if (child == "." || child == "..")
                continue;
            if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)
                addFolder(name + '/' + child);
        }
        ::closedir(dir);
    }

    void stop()
    {
        if (m_rootWatch >= 0)
            inotify_rm_watch(m_fd, m_rootWatch);
        for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it)
            inotify_rm_watch(m_fd, it.key());
        m_rootWatch = -1;
        m_folders.clear();
        // Whatever the removals queued belongs to the watches just dropped.
        char buffer[4096];
        // The descriptor doesn't block, so an empty queue ends the loop. The buffer holds any
        // single event: 16 bytes of header and at most 256 of name.
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
    }

    const QByteArray m_root;
    const bool m_everywhere;
    int m_fd = -1;
    int m_rootWatch = -1;
    // Watch number to path below the root, with no leading slash; the root's own watch is kept
    // apart in m_rootWatch.
    QHash<int, QByteArray> m_folders;
    bool m_restart = false;
    bool m_blind = false;
};

// IN_MODIFY is left out: this is about which entries exist and their attributes, not what is
// written in them.
constexpr uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t parentEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class InotifyListening final : public FolderChanges::Listening {
public:
    // The path is cleaned because arm() climbs it with QFileInfo::path(), which for "/a/b/" would
    // give "/a/b" and not "/a".
    InotifyListening(const QString& folder, QObject* context, std::function<void()> changed)
        : m_folder(QDir::cleanPath(folder)), m_context(context), m_changed(std::move(changed))
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return;
        arm();
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { drain(); });
    }

    ~InotifyListening() override
    {
        // The notifier goes first, so that the event loop never polls a closed descriptor.
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    // Watches the folder, or while it is missing the nearest parent that exists.
    void arm()
    {
        // Events still queued for the old watch carry its number, and drain() skips them by that.
        if (m_watch >= 0)
            inotify_rm_watch(m_fd, m_watch);
        m_watch = -1;
        QString path = m_folder;
        m_watchesFolder = true;
        // For "/a/b/c" with only "/a" present, the first two tries fail with ENOENT and the third
        // watches "/a" with parentEvents.
        while (!path.isEmpty()) {
            const uint32_t events = m_watchesFolder ? entryEvents : parentEvents;
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), events);
            if (m_watch >= 0 || (errno != ENOENT && errno != ENOTDIR))
                return;
            const QString parent = QFileInfo(path).path();
            // "/" and "." are their own parents, which ends the climb.
            if (parent == path)
                return;
            path = parent;
            m_watchesFolder = false;
        }
    }

    void drain()
    {
        // Gathered over the whole queue, so a burst of events gives one call. Rearming waits too,
        // since it changes the m_watch that events are matched against.
        bool told = false;
        bool rearm = false;
        InotifyEvents::drain(m_fd, [&](const inotify_event& event) {
            if (event.mask & IN_Q_OVERFLOW) {
                told = true;
                return;
            }
            if (event.wd != m_watch)
                return; // a watch given up before
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                rearm = true;
                told = true;
            } else if (m_watchesFolder) {
                told = true;
            } else {
                // Something appeared in a parent: perhaps the folder or one on its way.
                rearm = true;
            }
        });
        if (rearm) {
            // Getting a step closer, from "/a" to "/a/b", tells nothing; only reaching the folder
            // itself does.
            const bool hadFolder = m_watchesFolder;
            arm();
            told = told || (m_watchesFolder && !hadFolder);
        }
        // The QPointer turns null once the context is destroyed, and the callback is then no
        // longer run.
        if (told && m_context && m_changed)
            m_changed();
    }

    const QString m_folder;
    QPointer<QObject> m_context;
    std::function<void()> m_changed;
    int m_fd = -1;
    int m_watch = -1;
    bool m_watchesFolder = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

std::unique_ptr<FolderChanges::Listening> InotifyFolderChanges::listen(
    const QString& folder, QObject* context, std::function<void()> changed)
{
    return std::make_unique<InotifyListening>(folder, context, std::move(changed));
}

// Opens nothing yet: the descriptor and the watches are made by the first changed().
std::unique_ptr<FolderChanges::Watch> InotifyFolderChanges::watch(const QString& root, Depth depth)
{
    return std::make_unique<InotifyWatch>(root, depth);
}

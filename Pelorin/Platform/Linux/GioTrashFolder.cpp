#include "Pelorin/Platform/Linux/GioTrashFolder.h"

#include "Pelorin/Platform/Linux/GioUrlOpener.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QPointer>

#include <gio/gio.h>

#include <cerrno>
#include <cstring>

PELORIN_LOGGING_CATEGORY(lcTrash, "Trash")

namespace {

const char* const trashURI = "trash:///";

bool gvfsHasTrash()
{
    // The list belongs to GVfs and ends with a null pointer, so it is walked but not freed.
    const gchar* const* schemes = g_vfs_get_supported_uri_schemes(g_vfs_get_default());
    for (; schemes && *schemes; ++schemes) {
        if (g_strcmp0(*schemes, "trash") == 0)
            return true;
    }
    return false;
}

GFile* fileAt(const QString& path)
{
    // The caller owns the returned reference; the callers here hold it in a g_autoptr.
    return g_file_new_for_path(QFile::encodeName(path).constData());
}

void logError(const char* what, GError* error)
{
    // The error may be null: count comes here without one when the query worked but gave no item
    // count. The message can name a user's file, so it goes through Log::priv.
    qCInfo(lcTrash) << what << Log::priv(QString::fromUtf8(error ? error->message : ""));
}

// The entries of a folder, or nothing when it can't be listed. A missing folder is empty.
std::optional<QList<GFile*>> listFolder(GFile* folder)
{
    g_autoptr(GError) error = nullptr;
    g_autoptr(GFileEnumerator) enumerator =
        g_file_enumerate_children(folder, G_FILE_ATTRIBUTE_STANDARD_NAME,
                                  G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error);
    if (!enumerator) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
            return QList<GFile*>{};
        logError("Couldn't list the Trash:", error);
        return std::nullopt;
    }
    QList<GFile*> result;
    for (;;) {
        GFile* child = nullptr;
        // The end of the folder is not a failure: the call then succeeds and leaves child null,
        // which ends the loop below.
        if (!g_file_enumerator_iterate(enumerator, nullptr, &child, nullptr, &error)) {
            logError("Couldn't list the Trash:", error);
            // A half-read list is not handed out, so the references taken so far are dropped here.
            for (GFile* file : result)
                g_object_unref(file);
            return std::nullopt;
        }
        if (!child)
            break;
        // The enumerator owns the child and lets go of it at the next step, so the list takes a
        // reference of its own. Whoever gets the list must release it with unrefAll.
        result.append(G_FILE(g_object_ref(child)));
    }
    return result;
}

void unrefAll(const QList<GFile*>& files)
{
    for (GFile* file : files)
        g_object_unref(file);
}

// A folder trashed without write permission (a read-only source tree) can't be emptied as it is.
void makeOwnerWritable(GFile* folder)
{
    g_autoptr(GFileInfo) info = g_file_query_info(
        folder, G_FILE_ATTRIBUTE_UNIX_MODE, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    if (!info || !g_file_info_has_attribute(info, G_FILE_ATTRIBUTE_UNIX_MODE))
        return;
    // Only the owner's bits are added and the others stay as they are: 0555 becomes 0755. A
    // failure is not reported here; it shows when the entries can't be listed or deleted.
    const guint32 mode = g_file_info_get_attribute_uint32(info, G_FILE_ATTRIBUTE_UNIX_MODE);
    if ((mode & 0700) != 0700)
        g_file_set_attribute_uint32(folder, G_FILE_ATTRIBUTE_UNIX_MODE, mode | 0700,
                                    G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
}

// Deletes a file or a whole folder. Links are deleted, never followed.
bool deleteTree(GFile* file)
{
    // Without following links, a link to a folder is reported as a link, so the folder it points
    // to is never entered.
    const GFileType type =
        g_file_query_file_type(file, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr);
    bool ok = true;
    if (type == G_FILE_TYPE_DIRECTORY) {
        makeOwnerWritable(file);
        const std::optional<QList<GFile*>> entries = listFolder(file);
        if (!entries)
            return false;
        // The call stands before "&& ok" so that it runs even after a failure: if the first of
        // three entries can't be deleted, the other two still are, and the result is false.
        for (GFile* entry : *entries)
            ok = deleteTree(entry) && ok;
        unrefAll(*entries);
    }
    g_autoptr(GError) error = nullptr;
    // An item that is already gone counts as deleted. A folder goes last, since only an empty one
    // can be removed.
    if (!g_file_delete(file, nullptr, &error)
        && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
        logError("Couldn't delete an item in the Trash:", error);
        return false;
    }
    return ok;
}

// Deletes every entry of a folder (the folder stays).
bool emptyFolder(GFile* folder, bool recursive)
{
    // A missing folder lists as empty, so emptying it succeeds.
    const std::optional<QList<GFile*>> entries = listFolder(folder);
    if (!entries)
        return false;
    bool ok = true;
    for (GFile* entry : *entries) {
        if (recursive) {
            ok = deleteTree(entry) && ok;
        } else {
            g_autoptr(GError) error = nullptr;
            if (!g_file_delete(entry, nullptr, &error)) {
                logError("Couldn't delete an item in the Trash:", error);
                ok = false;
            }
        }
    }
    unrefAll(*entries);
    return ok;
}

void monitorChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data)
{
    // Several kinds of event mean the same to listeners, who get no details and have to count
    // again. Others, such as the hint that a series of changes is done, are left out.
    switch (event) {
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_DELETED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
    case G_FILE_MONITOR_EVENT_MOVED_OUT:
    case G_FILE_MONITOR_EVENT_RENAMED:
    case G_FILE_MONITOR_EVENT_CHANGED:
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
        Q_EMIT static_cast<GioTrashFolder*>(data)->changed();
        break;
    default:
        break;
    }
}

} // namespace

GioTrashFolder::GioTrashFolder(QObject* parent)
    : TrashFolder(parent),
      m_usesTrashScheme(gvfsHasTrash()),
      m_homeTrash(QFile::decodeName(g_get_user_data_dir()) + QStringLiteral("/Trash")),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.trash")))
{
    if (!m_usesTrashScheme) {
        // The Trash folder is made as the first item is trashed, as the Trash's rules allow
        // ahead of time too: a monitor of a folder that does not exist yet looks for it every
        // few seconds, for as long as it is missing.
        const QByteArray files = QFile::encodeName(m_homeTrash + QStringLiteral("/files"));
        // Succeeds as well when the folder is already there. The mode applies to the folders made
        // on the way, so a new Trash is open to its owner only.
        if (g_mkdir_with_parents(files.constData(), 0700) != 0)
            qCWarning(lcTrash) << "Can't make the Trash folder:" << strerror(errno);
    }
    // The files folder is watched rather than the Trash folder itself, as it gains or loses an
    // entry with each item.
    g_autoptr(GFile) watched = m_usesTrashScheme ? g_file_new_for_uri(trashURI)
                                                 : fileAt(m_homeTrash + QStringLiteral("/files"));
    g_autoptr(GError) error = nullptr;
    // On the main thread, so that its notices come through the main loop.
    m_monitor = g_file_monitor_directory(watched, G_FILE_MONITOR_NONE, nullptr, &error);
    if (m_monitor)
        g_signal_connect(m_monitor, "changed", G_CALLBACK(monitorChanged), this);
    else
        logError("Can't follow the Trash:", error);
}

GioTrashFolder::~GioTrashFolder()
{
    if (m_monitor) {
        // The handler holds a bare pointer to this object, so it is disconnected before the
        // monitor is let go.
        g_signal_handlers_disconnect_by_data(m_monitor, this);
        g_file_monitor_cancel(m_monitor);
        g_object_unref(m_monitor);
    }
    m_queue.reset(); // finishes what was queued; nothing is delivered to this object any more
}

void GioTrashFolder::count(std::function<void(std::optional<qint64> items)> done)
{
    // Copied out, so that the job on the worker doesn't touch this object.
    const bool scheme = m_usesTrashScheme;
    const QString files = m_homeTrash + QStringLiteral("/files");
    m_queue->run<std::optional<qint64>>(
        [scheme, files]() -> std::optional<qint64> {
            if (scheme) {
                g_autoptr(GFile) trash = g_file_new_for_uri(trashURI);
                g_autoptr(GError) error = nullptr;
                g_autoptr(GFileInfo) info =
                    g_file_query_info(trash, G_FILE_ATTRIBUTE_TRASH_ITEM_COUNT,
                                      G_FILE_QUERY_INFO_NONE, nullptr, &error);
                if (!info || !g_file_info_has_attribute(info, G_FILE_ATTRIBUTE_TRASH_ITEM_COUNT)) {
                    logError("Couldn't count the Trash:", error);
                    return std::nullopt;
                }
                return qint64(
                    g_file_info_get_attribute_uint32(info, G_FILE_ATTRIBUTE_TRASH_ITEM_COUNT));
            }
            g_autoptr(GFile) folder = fileAt(files);
            const std::optional<QList<GFile*>> entries = listFolder(folder);
            if (!entries)
                return std::nullopt;
            unrefAll(*entries);
            // Only the list's length is read here; the files in it have already been released.
            return qint64(entries->size());
        },
        this, std::move(done));
}

void GioTrashFolder::empty(std::function<void(bool emptied)> done)
{
    const bool scheme = m_usesTrashScheme;
    const QString home = m_homeTrash;
    m_queue->run<bool>(
        [scheme, home] {
            if (scheme) {
                // The backend deletes each item with everything in it, and its record.
                g_autoptr(GFile) trash = g_file_new_for_uri(trashURI);
                return emptyFolder(trash, false);
            }
            // Emptied by hand in this case, in the layout of the home Trash: the items in files,
            // their records in info, and a cache of folder sizes beside them.
            g_autoptr(GFile) files = fileAt(home + QStringLiteral("/files"));
            g_autoptr(GFile) info = fileAt(home + QStringLiteral("/info"));
            g_autoptr(GFile) sizes = fileAt(home + QStringLiteral("/directorysizes"));
            bool ok = emptyFolder(files, true);
            // The records of what was deleted, and any left without their item.
            ok = emptyFolder(info, false) && ok;
            // The result is ignored: the cache is often missing, and that must not turn a
            // successful emptying into a failure.
            g_file_delete(sizes, nullptr, nullptr);
            return ok;
        },
        this, std::move(done));
}

void GioTrashFolder::moveToTrash(const QList<QUrl>& files, std::function<void(int moved)> done)
{
    // Addresses that are not local files are dropped here, so the number moved can be lower than
    // the number given: of two files and a web address, at most 2 are moved.
    QStringList paths;
    for (const QUrl& url : files) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    m_queue->run<int>(
        [paths] {
            int moved = 0;
            for (const QString& path : paths) {
                g_autoptr(GFile) file = fileAt(path);
                g_autoptr(GError) error = nullptr;
                // A failure is logged and the loop goes on, so one bad file doesn't keep the rest
                // from being moved.
                if (g_file_trash(file, nullptr, &error))
                    ++moved;
                else
                    logError("Couldn't move a file to the Trash:", error);
            }
            return moved;
        },
        this, std::move(done));
}

void GioTrashFolder::open(std::function<void(bool shown)> done)
{
    QByteArray uri;
    g_autoptr(GAppInfo) handler =
        m_usesTrashScheme ? g_app_info_get_default_for_uri_scheme("trash") : nullptr;
    if (handler) {
        uri = trashURI;
    } else {
        // A file manager shows the folder of trashed files; make it as the Trash would have it.
        const QString files = m_homeTrash + QStringLiteral("/files");
        if (!QDir(files).exists()) {
            QDir().mkpath(files);
            // mkpath makes folders with the default permissions, so the Trash folder is narrowed
            // to its owner, which closes what lies below it too. A folder that already exists
            // keeps its permissions.
            QFile::setPermissions(m_homeTrash,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Encoded because GIO takes an address, not a path: a space in the folder's name becomes
        // %20.
        uri = QUrl::fromLocalFile(files).toEncoded();
    }
    GioUrlOpener::launchDefault(uri, std::move(done));
}

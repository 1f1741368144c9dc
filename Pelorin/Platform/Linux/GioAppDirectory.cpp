/*
 * Tells which apps are installed, with their names, icons and entry files, and starts them, opens
 * files with them or shows an item in the file manager. Lookups are answered from the index's
 * current snapshot, while launches and picture reads are handed to queues and `reveal` to an
 * asynchronous D-Bus call. An icon comes in two steps: the first request gives an empty one and
 * starts a read, whose result lands in `m_icons` and is announced by `iconsChanged`, so that the
 * caller asks again. When the index changes, icons of new or changed entries leave that cache.
 */
#include "Pelorin/Platform/Linux/GioAppDirectory.h"

#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/PictureReader.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcAppDirectory, "AppDirectory")

namespace {

// After this long without an answer the call counts as failed, and `reveal` reports false.
constexpr int revealTimeoutMs = 5000;
// The icon shown for an app whose own can't be read.
const QString genericIcon = QStringLiteral("application-x-executable");
// An icon file larger than this is no icon.
constexpr qint64 iconByteBound = 4LL * 1024 * 1024;

// The side icons are read at: sharp at the largest dock size, magnified, on the densest screen.
int iconSide()
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The ratio is rounded up and held to 1 or 2: 1.0 gives 128 pixels, 1.25 gives 256, and 3.0
    // still gives 256.
    return std::clamp(int(std::ceil(ratio)), 1, 2) * 128;
}

} // namespace

GioAppDirectory::GioAppDirectory(DesktopEntryIndex& index, QObject* parent)
    : GioAppDirectory(index, QDBusConnection::sessionBus(), parent)
{
}

GioAppDirectory::GioAppDirectory(DesktopEntryIndex& index, const QDBusConnection& bus,
                                 QObject* parent)
    : AppDirectory(parent),
      m_index(index),
      m_bus(bus),
      m_launcher(QStringLiteral("app.pelorin.launch")),
      m_iconReader(QStringLiteral("app.pelorin.icons")),
      m_iconsOf(index.snapshot())
{
    // Gathers the icons that arrive close together into one signal, 50 ms after the first of them.
    m_iconsRead.setSingleShot(true);
    m_iconsRead.setInterval(50);
    connect(&m_iconsRead, &QTimer::timeout, this, &AppDirectory::iconsChanged);
    connect(&m_index, &DesktopEntryIndex::changed, this, [this] {
        // An entry's picture may have changed with it: the icons of entries new or changed are
        // read again when next asked for, the others kept.
        const std::shared_ptr<const DesktopEntryIndex::Snapshot> now = m_index.snapshot();
        for (const DesktopEntryIndex::Entry& entry : now->entries()) {
            const DesktopEntryIndex::Entry* before = m_iconsOf->entryAt(entry.filename);
            // The cache goes by icon name, so entries that share a picture lose it together, and
            // one without an icon drops the generic one.
            if (!before || *before != entry)
                m_icons.remove(entry.icon.isEmpty() ? genericIcon : entry.icon);
        }
        // Replaced only after the loop, which needs the old snapshot to compare with. `changed`
        // comes last, so its receivers already find the outdated icons gone.
        m_iconsOf = now;
        Q_EMIT changed();
    });
}

GioAppDirectory::~GioAppDirectory()
{
    // Picture jobs that have not begun yet see this and return an empty image instead of reading a
    // file.
    m_closing->store(true);
}

bool GioAppDirectory::isReady() const
{
    return m_index.isReady();
}

std::optional<QUrl> GioAppDirectory::url(const QString& bundleID) const
{
    const DesktopEntryIndex::Entry* entry = m_index.snapshot()->entry(bundleID);
    if (!entry || entry->filename.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(entry->filename);
}

// An empty result means that a read is under way or that even the generic icon failed. For an app
// with a broken icon it can take two rounds: its own read fails first, and only the next request
// starts reading the generic one.
QIcon GioAppDirectory::icon(const QUrl& location) const
{
    const DesktopEntryIndex::Entry* entry = m_index.snapshot()->entryAt(location.toLocalFile());
    const QString own = entry && !entry->icon.isEmpty() ? entry->icon : genericIcon;
    const QIcon* icon = readIcon(own);
    if (!icon)
        return {};
    if (icon->isNull() && own != genericIcon)
        icon = readIcon(genericIcon);
    return icon ? *icon : QIcon();
}

// Null means "not read yet"; a pointer to a null icon means "read and failed". The pointer leads
// into `m_icons`, so use it before that hash changes.
const QIcon* GioAppDirectory::readIcon(const QString& name) const
{
    const auto found = m_icons.constFind(name);
    if (found != m_icons.constEnd())
        return &*found;
    // Keeps one read per name under way, however often the icon is asked for meanwhile.
    if (m_reading.contains(name))
        return nullptr;
    m_reading.insert(name);
    // The picture is read in the bounded helper, off this thread: an icon file can hold anything.
    const int side = iconSide();
    // Taken before the job is queued, like `side`, so that the job works on its own copies.
    const PictureReader::IconThemes themes = PictureReader::IconThemes::current();
    auto* self = const_cast<GioAppDirectory*>(this);
    m_iconReader.run<QImage>(
        [name, side, themes, closing = m_closing] {
            if (closing->load())
                return QImage();
            // An icon given as an absolute path is read as that file, within the size bound;
            // anything else is looked up as a name in the icon themes.
            const std::optional<QImage> image = name.startsWith(u'/')
                ? PictureReader::file(name, side, iconByteBound)
                : PictureReader::themeIcon(name, themes, side);
            return image.value_or(QImage());
        },
        self,
        [self, name](QImage image) {
            self->m_reading.remove(name);
            // A failure is stored too, else each request would start the same read again. The job
            // returns a QImage because a QPixmap belongs to the GUI thread.
            self->m_icons.insert(name, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
            // A running timer is not restarted, so a steady stream of icons can't put the signal
            // off.
            if (!self->m_iconsRead.isActive())
                self->m_iconsRead.start();
        });
    return nullptr;
}

std::optional<QString> GioAppDirectory::name(const QUrl& location) const
{
    const DesktopEntryIndex::Entry* entry = m_index.snapshot()->entryAt(location.toLocalFile());
    if (!entry)
        return std::nullopt;
    return entry->name;
}

// Entries that are not shown are left out here only; `url`, `name` and `launch` still find them.
QList<AppDirectory::Entry> GioAppDirectory::installedApps() const
{
    QList<Entry> apps;
    for (const DesktopEntryIndex::Entry& entry : m_index.snapshot()->entries()) {
        if (entry.shown)
            apps.append(Entry{entry.id, entry.name});
    }
    return apps;
}

void GioAppDirectory::reveal(const QUrl& location, std::function<void(bool shown)> done)
{
    if (!location.isLocalFile()) {
        // Answers from the event loop, so that `done` never runs before `reveal` has returned, as
        // with the D-Bus answer.
        if (done)
            QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is left empty. The URI is fully
    // encoded: a space goes out as %20.
    call << QStringList{location.toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, revealTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (w->isError())
                    qCInfo(lcAppDirectory)
                        << "The file manager couldn't show the item:" << w->error().name();
                if (done)
                    done(!w->isError());
            });
}

// True means that the launch was queued, not that the app started; a later failure is only logged.
bool GioAppDirectory::launch(const QString& bundleID)
{
    const DesktopEntryIndex::Entry* entry = m_index.snapshot()->entry(bundleID);
    if (!entry || entry->filename.isEmpty())
        return false;
    // The job gets copies, as it may run after the index has replaced this entry.
    const QByteArray filename = QFile::encodeName(entry->filename);
    m_launcher.post([filename, bundleID] {
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(filename.constData());
        if (!info) {
            qCInfo(lcAppDirectory) << "No app entry to start" << Log::priv(bundleID);
            return;
        }
        GError* error = nullptr;
        // GIO runs the entry's command itself (no shell) and names the entry in the app's
        // environment (GIO_LAUNCHED_DESKTOP_FILE).
        if (!g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_SEARCH_PATH,
                                                       nullptr, nullptr, nullptr, nullptr,
                                                       &error)) {
            qCInfo(lcAppDirectory) << "Couldn't start" << Log::priv(bundleID) << ":"
                                   << (error ? error->message : "unknown error");
            g_clear_error(&error);
        }
        g_object_unref(info);
    });
    return true;
}

// An empty list is refused, since launching without URIs would just start the app. As in `launch`,
// true means queued.
bool GioAppDirectory::openWith(const QString& bundleID, const QList<QUrl>& urls)
{
    const DesktopEntryIndex::Entry* entry = m_index.snapshot()->entry(bundleID);
    if (!entry || entry->filename.isEmpty() || urls.isEmpty())
        return false;
    const QByteArray filename = QFile::encodeName(entry->filename);
    QList<QByteArray> uris;
    for (const QUrl& url : urls)
        uris.append(url.toEncoded());
    m_launcher.post([filename, bundleID, uris] {
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(filename.constData());
        if (!info) {
            qCInfo(lcAppDirectory) << "No app entry to open files with" << Log::priv(bundleID);
            return;
        }
        GList* list = nullptr;
        // The list only borrows the bytes of the job's own `uris`, which outlive it, so
        // `g_list_free` has just the nodes to free.
        for (const QByteArray& uri : uris)
            list = g_list_append(list, const_cast<char*>(uri.constData()));
        GError* error = nullptr;
        // GIO puts the URIs into the entry's command by its field codes (%f, %F, %u, %U),
        // starting it once per file where the entry takes only one, and runs it without a shell.
        if (!g_desktop_app_info_launch_uris_as_manager(info, list, nullptr, G_SPAWN_SEARCH_PATH,
                                                       nullptr, nullptr, nullptr, nullptr,
                                                       &error)) {
            qCInfo(lcAppDirectory) << "Couldn't open files with" << Log::priv(bundleID) << ":"
                                   << (error ? error->message : "unknown error");
            g_clear_error(&error);
        }
        g_list_free(list);
        g_object_unref(info);
    });
    return true;
}

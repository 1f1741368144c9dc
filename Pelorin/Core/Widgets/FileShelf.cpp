/*
 * Keeps a limited list of local files, the latest added in front, in memory and as a JSON array of
 * paths on disk. The constructor fills it through load(); add(), remove(), prune() and clear()
 * change it and then have save() write the whole list. open() and reveal() work on the URL they
 * are given, whether it is shelved or not.
 */
#include "Pelorin/Core/Widgets/FileShelf.h"

#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/UrlOpener.h"
#include "Pelorin/Platform/WorkerPool.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

PELORIN_LOGGING_CATEGORY(lcFileShelf, "FileShelf")

namespace {

// The most of the file that is read: thirty paths take a few kilobytes.
constexpr qint64 largestFile = 1024 * 1024;

} // namespace

FileShelf::FileShelf(AppDirectory& fileManager, UrlOpener& opener, const QString& path,
                     QObject* parent)
    : QObject(parent),
      m_fileManager(fileManager),
      m_opener(opener),
      m_file(path.isEmpty() ? ApplicationSupport::filePath(QStringLiteral("Shelf.json")) : path,
             QStringLiteral("app.pelorin.shelf"), QStringLiteral("shelf file"), lcFileShelf)
{
    load();
}

FileShelf::~FileShelf() = default;

// Brings different spellings of a path to one URL, so that the comparisons in add() find
// duplicates: /a/./b/../c.txt becomes /a/c.txt. Links are not followed, and the file need not
// exist.
std::optional<QUrl> FileShelf::standardized(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    // A file URL naming another machine is not a file here.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return QUrl::fromLocalFile(path).adjusted(QUrl::NormalizePathSegments);
}

bool FileShelf::exists(const QUrl& url)
{
    return QFileInfo::exists(url.toLocalFile());
}

QList<QUrl> FileShelf::existing(const QList<QUrl>& files)
{
    QList<QUrl> kept;
    for (const QUrl& url : files)
        if (exists(url))
            kept.append(url);
    return kept;
}

// New files go in front in the order given, and a file already shelved moves up among them: with
// A, B shelved, adding C, A gives C, A, B.
void FileShelf::add(const QList<QUrl>& urls)
{
    QList<QUrl> fresh;
    for (const QUrl& url : urls)
        if (const auto file = standardized(url); file && !fresh.contains(*file))
            fresh.append(*file);
    if (fresh.isEmpty())
        return;
    // When all of them are shelved already, the order stays: adding B alone to A, B changes
    // nothing and writes nothing.
    if (std::all_of(fresh.cbegin(), fresh.cend(),
                    [this](const QUrl& url) { return m_files.contains(url); }))
        return;
    QList<QUrl> result = fresh;
    for (const QUrl& url : std::as_const(m_files))
        if (!fresh.contains(url))
            result.append(url);
    // The cut is made at the end, so files shelved earlier go before the new ones.
    if (result.size() > limit)
        result.resize(limit);
    setFiles(result);
    save();
}

void FileShelf::remove(const QUrl& url)
{
    m_files.removeAll(url);
    Q_EMIT filesChanged();
    save();
}

void FileShelf::prune()
{
    // existing() keeps the order, so equal lists mean that no file is gone.
    const QList<QUrl> kept = existing(m_files);
    if (kept == m_files)
        return;
    setFiles(kept);
    save();
}

void FileShelf::clear()
{
    setFiles({});
    save();
}

void FileShelf::open(const QUrl& url)
{
    if (const auto file = standardized(url))
        m_opener.open(*file);
}

void FileShelf::reveal(const QUrl& url)
{
    const auto file = standardized(url);
    if (!file)
        return;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file->toLocalFile()).absolutePath());
    // The file manager may answer after the shelf is destroyed; the pointer is null then, and the
    // folder isn't opened.
    const QPointer<FileShelf> self(this);
    m_fileManager.reveal(*file, [self, folder](bool shown) {
        if (!shown && self)
            self->m_opener.open(folder);
    });
}

void FileShelf::flush()
{
    m_file.flush();
}

void FileShelf::setFiles(const QList<QUrl>& files)
{
    // An equal list gives no signal, so clear() on an empty shelf only writes the file again.
    if (files == m_files)
        return;
    m_files = files;
    Q_EMIT filesChanged();
}

void FileShelf::load()
{
    // The path is empty when neither the caller nor ApplicationSupport supplied one, and the shelf
    // then starts empty.
    if (m_file.path().isEmpty())
        return;
    const SafeFileWriter::Read read = SafeFileWriter::read(m_file.path(), largestFile);
    if (read.missing)
        return; // nothing shelved yet
    // A document that couldn't be read and one with the wrong content both end as none here, and
    // are treated alike.
    const std::optional<QList<QUrl>> stored =
        read.document ? storedFiles(*read.document) : std::nullopt;
    if (!stored) {
        // Kept as it is until the first change, which puts it aside rather than over it.
        m_file.setAsideFirst();
        qCWarning(lcFileShelf) << "The shelf file could not be read; it is set aside at the"
                                  " first change";
        return;
    }
    const QList<QUrl> files = *stored;
    // Assigned directly, without filesChanged, because the constructor is still running and nobody
    // can have connected yet.
    m_files = files;
    // Entries whose file is gone are left out once they are looked up (a file system may be slow
    // to answer), but the file is not written for that alone.
    const QPointer<FileShelf> self(this);
    WorkerPool::shared()->start([self, files] {
        const QList<QUrl> kept = existing(files);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, files, kept] {
                // The list may have changed during the lookup. The result then belongs to an older
                // list, and applying it would lose files shelved since, so it is dropped.
                if (self && self->m_files == files)
                    self->setFiles(kept);
            },
            Qt::QueuedConnection);
    });
}

// An entry that isn't an absolute path refuses the document instead of being skipped, so load()
// has the file set aside and the next save doesn't silently lose that entry. An empty array is a
// valid, empty shelf.
std::optional<QList<QUrl>> FileShelf::storedFiles(const QJsonDocument& document)
{
    if (!document.isArray())
        return std::nullopt;
    QList<QUrl> files;
    const QJsonArray paths = document.array();
    for (const QJsonValue& path : paths) {
        const QString text = path.toString();
        if (!path.isString() || !text.startsWith(QLatin1Char('/')))
            return std::nullopt;
        // No more than a shelf holds is taken from the file, whatever it lists.
        if (files.size() == limit)
            break;
        files.append(QUrl::fromLocalFile(text));
    }
    return files;
}

// Writes plain paths rather than URLs, since storedFiles() accepts only text that starts with a
// slash.
void FileShelf::save()
{
    QJsonArray paths;
    for (const QUrl& url : std::as_const(m_files))
        paths.append(url.toLocalFile());
    m_file.write(QJsonDocument(paths).toJson(QJsonDocument::Compact));
}

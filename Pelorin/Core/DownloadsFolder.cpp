#include "Pelorin/Core/DownloadsFolder.h"

#include <QDir>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <algorithm>

QString DownloadsFolder::location()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

std::optional<QDateTime> DownloadsFolder::addedDate(const QFileInfo& entry)
{
    QDateTime date = entry.birthTime();
    if (!date.isValid())
        date = entry.metadataChangeTime();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QList<DownloadsFolder::Entry>> DownloadsFolder::latest(const QString& folder,
                                                                     const DateReader& added)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    QDir dir(folder);
    // Hidden entries are left out by QDir (names starting with "."); links are listed as what
    // they are, never followed into.
    dir.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    dir.setSorting(QDir::Name);
    const QFileInfoList listing = dir.entryInfoList();
    if (listing.isEmpty() && !dir.isReadable())
        return std::nullopt;

    struct Dated {
        QFileInfo info;
        std::optional<QDateTime> date;
    };
    QList<Dated> dated;
    dated.reserve(listing.size());
    for (const QFileInfo& entry : listing)
        dated.append(Dated{entry, added ? added(entry) : std::nullopt});
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
        if (!a.date)
            return false;
        return !b.date || *a.date > *b.date;
    });
    if (dated.size() > latestCount)
        dated.resize(latestCount);

    QMimeDatabase mimes;
    QList<Entry> entries;
    entries.reserve(dated.size());
    for (const Dated& item : dated) {
        const QMimeType type = mimes.mimeTypeForFile(item.info);
        entries.append(Entry{QUrl::fromLocalFile(item.info.absoluteFilePath()),
                             item.info.fileName(), item.date, type.iconName(),
                             type.genericIconName()});
    }
    return entries;
}
